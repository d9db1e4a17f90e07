/*
 * Strip with a bell picture and a "Перейти" button, shown only while the event attachment's
 * goToVisible allows it. Visibility is rechecked on each changed signal from the attachment. A
 * click is forwarded straight to EventAlarms::goToOwner; the alarms object is only connected,
 * never stored.
 */
#include "alarm_panel.h"

#include "cards/event_alarms.h"
#include "cards/event_attachment.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace corvane {

AlarmPanel::AlarmPanel(EventAttachment& events, EventAlarms& alarms, QWidget* parent) : QWidget(parent), events_(events)
{
    auto* bell = new QLabel(this);
    bell->setPixmap(bellPicture(24));

    goTo_ = new QToolButton(this);
    goTo_->setObjectName(QStringLiteral("SpeedButton9"));
    goTo_->setText(QStringLiteral("Перейти"));
    goTo_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    goTo_->setAutoRaise(false);
    goTo_->setMinimumWidth(80);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(bell);
    layout->addWidget(goTo_);
    layout->addStretch();

    connect(goTo_, &QToolButton::clicked, &alarms, &EventAlarms::goToOwner);
    connect(&events_, &EventAttachment::changed, this, &AlarmPanel::refresh);
    // Sets the visibility at once, so the strip is right before the first changed signal arrives.
    refresh();
}

void AlarmPanel::refresh()
{
    setVisible(events_.goToVisible());
}

QPixmap AlarmPanel::bellPicture(int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The bell is drawn on a 16 × 16 grid scaled to side: at 24 each unit is 1.5 pixels.
    p.scale(side / 16.0, side / 16.0);
    const QColor gold(0xE8, 0xB0, 0x20);
    const QColor edge(0x9A, 0x6A, 0x08);
    // Sound lines on both sides, then the bell over them.
    p.setPen(QPen(QColor(0xC6, 0x28, 0x28), 1, Qt::SolidLine, Qt::RoundCap));
    // Angles are in sixteenths of a degree. The left arc starts at 100° and sweeps 160° through
    // the left side; the right arc starts at −80° and mirrors it.
    p.drawArc(QRectF(0.5, 3, 4, 7), 100 * 16, 160 * 16);
    p.drawArc(QRectF(11.5, 3, 4, 7), -80 * 16, 160 * 16);
    QPainterPath body;
    body.moveTo(3, 12.5);
    body.cubicTo(4.5, 11, 4, 9, 4.5, 6.5);
    body.cubicTo(5, 3, 11, 3, 11.5, 6.5);
    body.cubicTo(12, 9, 11.5, 11, 13, 12.5);
    body.closeSubpath();
    p.setPen(QPen(edge, 1));
    p.setBrush(gold);
    p.drawPath(body);
    // The clapper under the bell and the knob on top use the same pen and gold fill as the body.
    p.drawEllipse(QPointF(8, 13.6), 1.4, 1.4);
    p.drawEllipse(QPointF(8, 2.6), 1, 1);
    return pixmap;
}

} // namespace corvane
