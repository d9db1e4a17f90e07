// The transparency track bar of the attachment and operations windows. Both
// windows start from the alpha value they share; moving either bar changes
// the shared value but applies it only to the bar's own window.
#pragma once

class QSlider;
class QString;
class QWidget;

namespace corvane {

class WindowOpacity;

// Creates the bar (1..10) inside parent, sets it to the shared alpha / 25 and
// applies the shared alpha to window.
QSlider* createSharedOpacityBar(WindowOpacity& opacity, QWidget* window, QWidget* parent, const QString& objectName);

} // namespace corvane
