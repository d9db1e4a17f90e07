// The pictures of the attachment list: one per kind of attachment, looked up
// by the list's image numbers.
#include "icon_painting.h"

#include "catalog/images.h"

#include <QFont>
#include <QPainterPath>

namespace corvane::icons {
namespace {

// Draws a page with its top-right corner folded, plus ruled lines in the given colour. The y loop
// runs 7.5, 9.5, 11.5 and 13.5, which gives four lines. Each point sits on a half pixel, so a
// 1-pixel pen covers whole pixels. unknown passes Qt::transparent to draw the page without visible
// lines.
void sheet(QPainter& p, const QColor& lines)
{
    p.setPen(QPen(QColor(0x70, 0x70, 0x70), 1));
    p.setBrush(Qt::white);
    p.drawPolygon(
        QPolygonF({QPointF(2.5, 0.5), QPointF(9.5, 0.5), QPointF(13.5, 4.5), QPointF(13.5, 15.5), QPointF(2.5, 15.5)}));
    // The fold reuses the outline's corner points (9.5,0.5) and (13.5,4.5), so it meets the
    // outline exactly.
    p.drawPolyline(QPolygonF({QPointF(9.5, 0.5), QPointF(9.5, 4.5), QPointF(13.5, 4.5)}));
    p.setPen(QPen(lines, 1));
    for (qreal y = 7.5; y < 14; y += 2)
        p.drawLine(QPointF(4.5, y), QPointF(11.5, y));
}

void picture(QPainter& p)
{
    p.setPen(QPen(QColor(0x50, 0x50, 0x50), 1));
    p.setBrush(QColor(0xBF, 0xE3, 0xFF));
    p.drawRect(QRectF(0.5, 2.5, 15, 11));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xC8, 0x2E));
    p.drawEllipse(QPointF(11.5, 5.8), 1.8, 1.8);
    // The hill polygon is drawn after the sun so that it can cover the sun's lower edge.
    p.setBrush(kBadgeGreen);
    p.drawPolygon(QPolygonF({QPointF(1, 13), QPointF(5.5, 6.5), QPointF(9, 11), QPointF(11, 9), QPointF(15, 13)}));
}

void chain(QPainter& p)
{
    p.setBrush(Qt::NoBrush);
    // The rotation about the centre (8,8) is wrapped in save/restore so that it does not carry
    // over to anything drawn later on the same painter.
    p.save();
    p.translate(8, 8);
    p.rotate(-45);
    p.setPen(QPen(kBlue, 1.8));
    p.drawRoundedRect(QRectF(-7, -2.2, 8, 4.4), 2.2, 2.2);
    p.setPen(QPen(kBlue.darker(130), 1.8));
    // The second link is offset by 6 along the rotated axis, so the two rounded rectangles overlap
    // like links of a chain.
    p.drawRoundedRect(QRectF(-1, -2.2, 8, 4.4), 2.2, 2.2);
    p.restore();
}

void globe(QPainter& p)
{
    p.setPen(QPen(kBlue.darker(120), 1));
    p.setBrush(QColor(0x8C, 0xC4, 0xF2));
    p.drawEllipse(QPointF(8, 8), 6.8, 6.8);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(8, 8), 2.8, 6.8);
    p.drawLine(QPointF(1.2, 8), QPointF(14.8, 8));
    p.drawLine(QPointF(2.4, 4.5), QPointF(13.6, 4.5));
    p.drawLine(QPointF(2.4, 11.5), QPointF(13.6, 11.5));
}

void stickyNote(QPainter& p)
{
    p.setPen(QPen(QColor(0xB0, 0x90, 0x10), 1));
    p.setBrush(QColor(0xFF, 0xEB, 0x6E));
    p.drawPolygon(QPolygonF(
        {QPointF(1.5, 1.5), QPointF(14.5, 1.5), QPointF(14.5, 10.5), QPointF(10.5, 14.5), QPointF(1.5, 14.5)}));
    p.drawPolyline(QPolygonF({QPointF(14.5, 10.5), QPointF(10.5, 10.5), QPointF(10.5, 14.5)}));
    p.setPen(QPen(QColor(0x8A, 0x70, 0x10), 1));
    // y takes the values 4.5, 7.0 and 9.5, which gives three text lines above the folded corner.
    for (qreal y = 4.5; y < 10; y += 2.5)
        p.drawLine(QPointF(3.5, y), QPointF(12.5, y));
}

void clock(QPainter& p)
{
    p.setPen(QPen(kRed.darker(120), 1));
    p.setBrush(kRed);
    p.drawEllipse(QPointF(3.5, 3), 2.3, 2.3);
    p.drawEllipse(QPointF(12.5, 3), 2.3, 2.3);
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1.2));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(8, 9), 6, 6);
    p.setPen(QPen(QColor(0x20, 0x20, 0x20), 1.3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 9), QPointF(8, 5));
    p.drawLine(QPointF(8, 9), QPointF(11, 10.5));
}

// Qt gives angles in sixteenths of a degree, so 180 * 16 is a half-turn and the chord is the upper
// half-disc. The green arc covers 90°–180° and the red arc covers 0°–45°. The needle colour also
// decides the needle's direction: only kRed points it right, to (12.5,8), into the red arc. Every
// other colour points it left, to (5.5,6.5).
void gauge(QPainter& p, const QColor& needle)
{
    p.setPen(QPen(QColor(0x50, 0x50, 0x50), 1));
    p.setBrush(Qt::white);
    p.drawChord(QRectF(0.5, 3.5, 15, 15), 0, 180 * 16);
    p.setPen(QPen(kBadgeGreen, 2));
    p.drawArc(QRectF(2.5, 5.5, 11, 11), 90 * 16, 90 * 16);
    p.setPen(QPen(kRed, 2));
    p.drawArc(QRectF(2.5, 5.5, 11, 11), 0, 45 * 16);
    p.setPen(QPen(needle, 1.6, Qt::SolidLine, Qt::RoundCap));
    const bool high = needle == kRed;
    p.drawLine(QPointF(8, 11), high ? QPointF(12.5, 8) : QPointF(5.5, 6.5));
}

void scroll(QPainter& p)
{
    p.setPen(QPen(QColor(0x8A, 0x60, 0x30), 1));
    p.setBrush(QColor(0xF6, 0xE2, 0xB8));
    p.drawRoundedRect(QRectF(2.5, 1.5, 11, 13), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(kBadgeGreen);
    p.drawPolygon(QPolygonF({QPointF(6, 4.5), QPointF(11.5, 8), QPointF(6, 11.5)}));
}

void pass(QPainter& p)
{
    p.setPen(QPen(QColor(0x30, 0x50, 0x70), 1));
    p.setBrush(QColor(0xDD, 0xEE, 0xFA));
    p.drawRoundedRect(QRectF(0.5, 3.5, 15, 10), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(kPersonBody);
    p.drawEllipse(QPointF(4.8, 7), 1.8, 1.8);
    p.drawChord(QRectF(2, 9, 5.6, 5), 0, 180 * 16);
    p.setPen(QPen(QColor(0x50, 0x60, 0x70), 1));
    p.drawLine(QPointF(9, 6.5), QPointF(13.5, 6.5));
    p.drawLine(QPointF(9, 9), QPointF(13.5, 9));
    p.drawLine(QPointF(9, 11.5), QPointF(12, 11.5));
}

void checklist(QPainter& p)
{
    page(p, QRectF(2.5, 1.5, 11, 13.5));
    p.setPen(QPen(kBadgeGreen, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // Two ticks are drawn, at y 5.5 and 10.5. Each runs down 1.5 and then up 3.3 from its middle
    // point.
    for (qreal y : {5.5, 10.5})
        p.drawPolyline(QPolygonF({QPointF(4, y), QPointF(5.5, y + 1.5), QPointF(8.5, y - 1.8)}));
}

void tag(QPainter& p)
{
    p.setPen(QPen(QColor(0x7A, 0x3E, 0x9D), 1));
    p.setBrush(QColor(0xC9, 0x93, 0xE8));
    p.drawPolygon(QPolygonF({QPointF(1.5, 8), QPointF(6.5, 3), QPointF(14.5, 3), QPointF(14.5, 13), QPointF(6.5, 13)}));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(6, 8), 1.4, 1.4);
}

void unknown(QPainter& p)
{
    // A transparent line colour leaves only the page outline, and the question mark goes over it.
    sheet(p, Qt::transparent);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(10);
    p.setFont(font);
    p.setPen(kRed);
    p.drawText(QRectF(2, 3, 12, 13), Qt::AlignCenter, QStringLiteral("?"));
}

} // namespace

// Maps an image number of the attachment list to the drawing for it. Where a variant needs an
// argument, a capture-free lambda binds it. Numbers 47 and 48 differ only in the needle colour,
// and 6 is the 3 sheet shrunk with a badge added. Any number not listed falls to fallback.
// image::UnknownAttachment must not equal a listed number, because duplicate case labels do not
// compile.
Drawing attachmentImageDrawing(int image)
{
    switch (image) {
    case 3:
        return [](QPainter& p) {
            sheet(p, kBlue.lighter(150));
        };
    case 4:
        return picture;
    case 5:
        return chain;
    case 6:
        return [](QPainter& p) {
            smaller(p, [](QPainter& q) { sheet(q, kBlue.lighter(150)); });
            badge(p, Sign::Right);
        };
    case 7:
        return globe;
    case 8:
        return stickyNote;
    case 9:
        return clock;
    case 47:
        return [](QPainter& p) {
            gauge(p, QColor(0x20, 0x20, 0x20));
        };
    case 48:
        return [](QPainter& p) {
            gauge(p, kRed);
        };
    case 49:
        return scroll;
    case 50:
        return pass;
    case 51:
        return checklist;
    case 57:
        return tag;
    case image::UnknownAttachment:
        return unknown;
    default:
        return fallback;
    }
}

} // namespace corvane::icons
