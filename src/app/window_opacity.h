// WindowOpacity: the alpha values of the three windows. The main window has
// its own; the attachment and operations windows share one.
#pragma once

#include <QObject>

namespace corvane {

class WindowOpacity : public QObject
{
    Q_OBJECT
public:
    int mainAlpha() const { return mainAlpha_; }
    int sharedAlpha() const { return sharedAlpha_; }

    // Main window track bar (1..10): position × 25, position 10 is opaque.
    static int mainAlphaForPosition(int position) { return position >= 10 ? 255 : position * 25; }
    // Attachment and operations window track bars: position × 25.
    static int sharedAlphaForPosition(int position) { return position * 25; }

    void setMainAlpha(int alpha) { mainAlpha_ = alpha; }
    void setSharedAlpha(int alpha) { sharedAlpha_ = alpha; }

private:
    int mainAlpha_ = 250;
    int sharedAlpha_ = 220;
};

} // namespace corvane
