// AttachmentWindow (TForm2, "Просмотр вложений"): shows one attachment at a
// time. The attachment panels arrive with the attachment components; this
// window already carries its toolbar area and its transparency bar.
#pragma once

#include <QWidget>

class QHBoxLayout;
class QSlider;
class QVBoxLayout;

namespace corvane {

class Session;
class WindowOpacity;

class AttachmentWindow : public QWidget
{
    Q_OBJECT
public:
    AttachmentWindow(Session& session, WindowOpacity& opacity, QWidget* mainWindow);

    Session& session() const { return session_; }
    // The toolbar Panel1: the attachment buttons go before the track bar.
    QWidget* toolbar() const { return toolbar_; }
    QHBoxLayout* toolbarLayout() const { return toolbarLayout_; }
    // Where the kinds' panels go, one shown at a time.
    QWidget* panelArea() const { return panelArea_; }
    QVBoxLayout* panelLayout() const { return panelLayout_; }
    // The transparency track bar (TrackBar1 of this window).
    QSlider* opacityBar() const { return opacityBar_; }

    // Shows the window without blocking and raises it; a window that was
    // hidden is centred on the main window first.
    void present();

private:
    Session& session_;
    QWidget* mainWindow_;
    QWidget* toolbar_;
    QHBoxLayout* toolbarLayout_;
    QWidget* panelArea_;
    QVBoxLayout* panelLayout_;
    QSlider* opacityBar_;
};

} // namespace corvane
