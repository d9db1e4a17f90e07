/*
 * Builds a fixed-size, frameless, always-on-top splash window. paintEvent draws a gradient with
 * diagonal stripes and the logo. A yellow title label sits to the right of the logo, and a status
 * line runs across the bottom. showAndWait blocks its caller in a local event loop until the
 * single-shot timer fires after kWaitMilliseconds, and the window goes on painting during that
 * time.
 */
#include "splash_window.h"

#include "tree_icons.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace corvane {
namespace {

// Window size in pixels. The status line takes the bottom kStatusHeight rows, and the logo is a
// kLogoSide square.
constexpr int kWidth = 354;
constexpr int kHeight = 133;
constexpr int kStatusHeight = 20;
constexpr int kLogoSide = 80;

} // namespace

SplashWindow::SplashWindow(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), timer_(new QTimer(this))
{
    setObjectName(QStringLiteral("TForm4"));
    setFixedSize(kWidth, kHeight);

    auto* label =
        new QLabel(QStringLiteral("Универсальный \r\nучет клиентов \r\nВерсия 2.01").replace("\r\n", "\n"), this);
    label->setObjectName(QStringLiteral("Label1"));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(19);
    font.setBold(true);
    label->setFont(font);
    QPalette yellow = label->palette();
    yellow.setColor(QPalette::WindowText, QColor(0xFF, 0xE6, 0x00));
    label->setPalette(yellow);
    // The text starts past the logo: a 16 px margin, the 80 px logo and a 20 px gap give 116 px.
    // The label is then 354 − 116 − 8 = 230 px wide and 133 − 20 − 16 = 97 px high.
    const int textLeft = 16 + kLogoSide + 20;
    label->setGeometry(textLeft, 10, kWidth - textLeft - 8, kHeight - kStatusHeight - 16);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto* status = new QLabel(QStringLiteral("Система универсального учета клиентов Corvane 2.01 (2012.05)"), this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    // The line must fit the narrow window whatever the system's font.
    QFont small = status->font();
    // Tries 11 px down to 8 px and keeps the first size at which the text fits in 342 px (kWidth −
    // 12). If none fits, the loop ends at 8 px.
    for (int pixels = 11; pixels >= 8; --pixels) {
        small.setPixelSize(pixels);
        if (QFontMetrics(small).horizontalAdvance(status->text()) <= kWidth - 12)
            break;
    }
    status->setFont(small);
    status->setAutoFillBackground(true);
    status->setContentsMargins(6, 0, 4, 0);
    QPalette bar = status->palette();
    bar.setColor(QPalette::Window, QColor(0xEC, 0xFB, 0xFF));
    bar.setColor(QPalette::WindowText, QColor(0x20, 0x30, 0x40));
    status->setPalette(bar);
    status->setGeometry(0, kHeight - kStatusHeight, kWidth, kStatusHeight);

    timer_->setObjectName(QStringLiteral("Timer1"));
    timer_->setInterval(kWaitMilliseconds);
    timer_->setSingleShot(true);

    // Centres the window on the primary screen's available area; with no screen the window stays
    // where Qt puts it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void SplashWindow::showAndWait()
{
    show();
    // repaint paints the window at once, before the local loop starts, so it is not blank at
    // first.
    repaint();
    QEventLoop wait;
    // The loop handles events, paints included, until the timer's timeout quits it; then exec
    // returns and so does showAndWait.
    connect(timer_, &QTimer::timeout, &wait, &QEventLoop::quit);
    timer_->start();
    wait.exec();
}

void SplashWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, width(), height());
    background.setColorAt(0, QColor(0x0E, 0x3A, 0x70));
    background.setColorAt(1, QColor(0x2C, 0x74, 0xB8));
    p.fillRect(rect(), background);
    p.setPen(QPen(QColor(255, 255, 255, 40), 1));
    // Lines at 45 degrees, from the bottom edge up to the top, every 14 px. Starting at x =
    // −height() means the first line ends at the top-left corner, so the stripes reach the left
    // edge.
    for (int x = -height(); x < width(); x += 14)
        p.drawLine(x, height(), x + height(), 0);
    // Centres the logo in the part above the status line: (133 − 20 − 80) / 2 = 16 px from the
    // top.
    const int logoTop = (height() - kStatusHeight - kLogoSide) / 2;
    p.drawPixmap(16, logoTop, TreeIcons::logo(kLogoSide));
}

} // namespace corvane
