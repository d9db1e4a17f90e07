/*
 * Creates one window's transparency slider from the shared WindowOpacity value. Moving the slider
 * stores a new shared alpha and applies it only to this slider's window.
 */
#include "shared_opacity_bar.h"

#include "window_opacity.h"

#include <QSignalBlocker>
#include <QSlider>

namespace corvane {

namespace {

void applyAlpha(QWidget* window, int alpha)
{
    // Alpha 0..255 maps to Qt's opacity 0..1, so 255 is opaque.
    window->setWindowOpacity(alpha / 255.0);
}

} // namespace

QSlider* createSharedOpacityBar(WindowOpacity& opacity, QWidget* window, QWidget* parent, const QString& objectName)
{
    auto* bar = new QSlider(Qt::Horizontal, parent);
    bar->setObjectName(objectName);
    bar->setRange(1, 10);
    bar->setPageStep(1);
    bar->setTickPosition(QSlider::TicksBelow);
    bar->setTickInterval(1);
    bar->setFixedWidth(100);
    bar->setToolTip(QStringLiteral("Прозрачность этого окна"));
    bar->setAccessibleName(QStringLiteral("Прозрачность"));
    {
        // Setting the start position does not fire valueChanged, so the shared alpha is not
        // rewritten from the rounded position. An alpha of 255 gives position 10. A value below 25
        // gives 0, which QSlider raises to 1.
        const QSignalBlocker blocker(bar);
        bar->setValue(opacity.sharedAlpha() / 25);
    }
    applyAlpha(window, opacity.sharedAlpha());
    QObject::connect(bar, &QSlider::valueChanged, window, [&opacity, window](int position) {
        opacity.setSharedAlpha(WindowOpacity::sharedAlphaForPosition(position));
        applyAlpha(window, opacity.sharedAlpha());
    });
    return bar;
}

} // namespace corvane
