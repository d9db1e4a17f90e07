// Every picture is drawn on a 16-unit square and rendered at 16 and 32
// pixels, so the icons stay sharp on high-density screens without shipping
// bitmaps.
#include "tree_icons.h"

#include "catalog/images.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace corvane {
namespace {

using Drawing = std::function<void(QPainter&)>;

const QColor kFolderBody(0xF2, 0xC1, 0x4E);
const QColor kFolderEdge(0xA8, 0x7A, 0x12);
const QColor kPersonBody(0x3B, 0x78, 0xC2);
const QColor kPersonEdge(0x1D, 0x4F, 0x8C);
const QColor kBadgeGreen(0x2E, 0x9E, 0x44);
const QColor kRed(0xC6, 0x28, 0x28);
const QColor kBlue(0x1A, 0x5F, 0xB4);

QPixmap render(const Drawing& draw, int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(side / 16.0, side / 16.0);
    draw(p);
    return pixmap;
}

QIcon makeIcon(const Drawing& draw)
{
    QIcon icon;
    icon.addPixmap(render(draw, 16));
    icon.addPixmap(render(draw, 32));
    return icon;
}

void folder(QPainter& p)
{
    p.setPen(QPen(kFolderEdge, 1));
    p.setBrush(kFolderBody.darker(108));
    p.drawRoundedRect(QRectF(1.5, 2.5, 6, 3), 1, 1);
    p.setBrush(kFolderBody);
    p.drawRoundedRect(QRectF(1.5, 4.5, 13, 9.5), 1, 1);
    p.setPen(QPen(kFolderBody.lighter(125), 1));
    p.drawLine(QPointF(2.5, 6), QPointF(13.5, 6));
}

void person(QPainter& p)
{
    p.setPen(QPen(kPersonEdge, 1));
    p.setBrush(kPersonBody);
    QPainterPath body;
    body.moveTo(2.5, 15);
    body.cubicTo(2.5, 9.5, 13.5, 9.5, 13.5, 15);
    body.closeSubpath();
    p.drawPath(body);
    p.setBrush(QColor(0xF5, 0xD0, 0xA9));
    p.setPen(QPen(QColor(0xA0, 0x70, 0x40), 1));
    p.drawEllipse(QPointF(8, 5.5), 3.2, 3.2);
}

void searchHighlight(QPainter& p)
{
    p.setPen(QPen(QColor(0xE0, 0x9A, 0x00), 1));
    p.setBrush(QColor(0xFF, 0xF1, 0x4D));
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
}

void fullMark(QPainter& p)
{
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(kRed);
    p.drawEllipse(QPointF(11.8, 11.5), 3.6, 3.6);
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 11.5), QPointF(13.6, 11.5));
}

void linkArrow(QPainter& p)
{
    p.setPen(QPen(QColor(0x33, 0x33, 0x33), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(0.5, 8.5, 7, 7));
    p.setPen(QPen(kBlue, 1.4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath curve;
    curve.moveTo(2.2, 14.2);
    curve.quadTo(2.2, 11, 5.2, 11);
    p.drawPath(curve);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawPolygon(QPolygonF({QPointF(6.9, 11), QPointF(4.6, 9.2), QPointF(4.6, 12.8)}));
}

// A round badge in the lower right corner with a white sign on it.
enum class Sign { Plus, Down, Up, Right };

void badge(QPainter& p, Sign sign, const QColor& colour = kBadgeGreen)
{
    const QPointF c(11.8, 11.8);
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(colour);
    p.drawEllipse(c, 4, 4);
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (sign) {
    case Sign::Plus:
        p.drawLine(c + QPointF(-2.2, 0), c + QPointF(2.2, 0));
        p.drawLine(c + QPointF(0, -2.2), c + QPointF(0, 2.2));
        break;
    case Sign::Down:
        p.drawLine(c + QPointF(0, -2.3), c + QPointF(0, 2.1));
        p.drawPolyline(QPolygonF({c + QPointF(-1.9, 0.3), c + QPointF(0, 2.2), c + QPointF(1.9, 0.3)}));
        break;
    case Sign::Up:
        p.drawLine(c + QPointF(0, 2.3), c + QPointF(0, -2.1));
        p.drawPolyline(QPolygonF({c + QPointF(-1.9, -0.3), c + QPointF(0, -2.2), c + QPointF(1.9, -0.3)}));
        break;
    case Sign::Right:
        p.drawLine(c + QPointF(-2.3, 0), c + QPointF(2.1, 0));
        p.drawPolyline(QPolygonF({c + QPointF(0.3, -1.9), c + QPointF(2.2, 0), c + QPointF(0.3, 1.9)}));
        break;
    }
}

void fallback(QPainter& p)
{
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
    p.setBrush(QColor(0xEE, 0xEE, 0xEE));
    QPainterPath page;
    page.moveTo(3.5, 1.5);
    page.lineTo(9.5, 1.5);
    page.lineTo(12.5, 4.5);
    page.lineTo(12.5, 14.5);
    page.lineTo(3.5, 14.5);
    page.closeSubpath();
    p.drawPath(page);
    p.drawLine(QPointF(9.5, 1.5), QPointF(9.5, 4.5));
    p.drawLine(QPointF(9.5, 4.5), QPointF(12.5, 4.5));
}

// The main shape made smaller towards the upper left, leaving room for a badge.
void smaller(QPainter& p, void (*shape)(QPainter&))
{
    p.save();
    p.scale(0.8, 0.8);
    shape(p);
    p.restore();
}

void page(QPainter& p, const QRectF& r)
{
    p.setPen(QPen(QColor(0x70, 0x70, 0x70), 1));
    p.setBrush(Qt::white);
    p.drawRect(r);
    p.setPen(QPen(QColor(0xA0, 0xA0, 0xA0), 1));
    for (qreal y = r.top() + 2.5; y < r.bottom() - 1; y += 2)
        p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
}

// --- the attachment list ---------------------------------------------------

void sheet(QPainter& p, const QColor& lines)
{
    p.setPen(QPen(QColor(0x70, 0x70, 0x70), 1));
    p.setBrush(Qt::white);
    p.drawPolygon(
        QPolygonF({QPointF(2.5, 0.5), QPointF(9.5, 0.5), QPointF(13.5, 4.5), QPointF(13.5, 15.5), QPointF(2.5, 15.5)}));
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
    p.setBrush(kBadgeGreen);
    p.drawPolygon(QPolygonF({QPointF(1, 13), QPointF(5.5, 6.5), QPointF(9, 11), QPointF(11, 9), QPointF(15, 13)}));
}

void chain(QPainter& p)
{
    p.setBrush(Qt::NoBrush);
    p.save();
    p.translate(8, 8);
    p.rotate(-45);
    p.setPen(QPen(kBlue, 1.8));
    p.drawRoundedRect(QRectF(-7, -2.2, 8, 4.4), 2.2, 2.2);
    p.setPen(QPen(kBlue.darker(130), 1.8));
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
    sheet(p, Qt::transparent);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(10);
    p.setFont(font);
    p.setPen(kRed);
    p.drawText(QRectF(2, 3, 12, 13), Qt::AlignCenter, QStringLiteral("?"));
}

Drawing imageDrawing(int image)
{
    switch (image) {
    case image::Group:
        return folder;
    case image::Client:
        return person;
    case image::MarkedGroup:
        return [](QPainter& p) {
            searchHighlight(p);
            folder(p);
        };
    case image::MarkedClient:
        return [](QPainter& p) {
            searchHighlight(p);
            person(p);
        };
    case image::MarkedFullGroup:
        return [](QPainter& p) {
            searchHighlight(p);
            folder(p);
            fullMark(p);
        };
    case image::GroupAlias:
        return [](QPainter& p) {
            folder(p);
            linkArrow(p);
        };
    case image::ClientAlias:
        return [](QPainter& p) {
            person(p);
            linkArrow(p);
        };
    case image::GroupInclusion:
        return [](QPainter& p) {
            folder(p);
            badge(p, Sign::Right);
        };
    case image::FullGroup:
        return [](QPainter& p) {
            folder(p);
            fullMark(p);
        };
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

void cross(QPainter& p)
{
    p.setPen(QPen(kRed, 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4, 4), QPointF(12, 12));
    p.drawLine(QPointF(12, 4), QPointF(4, 12));
}

void arrow(QPainter& p, bool left)
{
    p.setPen(QPen(kBlue.darker(120), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(kBlue.lighter(115));
    QPolygonF shape({QPointF(1.5, 8), QPointF(7.5, 2.5), QPointF(7.5, 5.5), QPointF(14.5, 5.5), QPointF(14.5, 10.5),
                     QPointF(7.5, 10.5), QPointF(7.5, 13.5)});
    if (!left) {
        for (QPointF& point : shape)
            point.setX(16 - point.x());
    }
    p.drawPolygon(shape);
}

void openFolder(QPainter& p)
{
    p.setPen(QPen(kFolderEdge, 1));
    p.setBrush(kFolderBody.darker(115));
    p.drawRoundedRect(QRectF(1.5, 2.5, 11, 11), 1, 1);
    p.setBrush(kFolderBody);
    p.drawPolygon(QPolygonF({QPointF(1.5, 13.5), QPointF(4, 6.5), QPointF(15, 6.5), QPointF(12.5, 13.5)}));
}

void floppy(QPainter& p)
{
    p.setPen(QPen(QColor(0x12, 0x2E, 0x5A), 1));
    p.setBrush(QColor(0x2B, 0x5C, 0xA8));
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4, 2, 8, 5));
    p.setBrush(QColor(0xC8, 0xC8, 0xC8));
    p.drawRect(QRectF(4.5, 10, 7, 4.5));
    p.setBrush(QColor(0x2B, 0x5C, 0xA8));
    p.drawRect(QRectF(9.5, 11, 1.5, 2.5));
}

void paperclip(QPainter& p)
{
    p.save();
    p.translate(8, 8);
    p.rotate(40);
    p.setPen(QPen(QColor(0x55, 0x5F, 0x6B), 1.4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath clip;
    clip.moveTo(1.2, -3);
    clip.lineTo(1.2, 4);
    clip.arcTo(QRectF(-1.2, 2.8, 2.4, 2.4), 0, -180);
    clip.lineTo(-1.2, -5);
    clip.arcTo(QRectF(-2.6, -7.4, 5.2, 4.8), 180, -180);
    clip.lineTo(2.6, 5);
    clip.arcTo(QRectF(-2.6, 1.6, 5.2, 6.4), 0, -180);
    clip.lineTo(-2.6, -2);
    p.drawPath(clip);
    p.restore();
}

void undoArrow(QPainter& p)
{
    p.setPen(QPen(kBlue, 2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath curve;
    curve.moveTo(4.5, 6.5);
    curve.lineTo(9, 6.5);
    curve.cubicTo(15.5, 6.5, 15.5, 14, 9, 14);
    curve.lineTo(6, 14);
    p.drawPath(curve);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawPolygon(QPolygonF({QPointF(1, 6.5), QPointF(6, 2.5), QPointF(6, 10.5)}));
}

void scissors(QPainter& p)
{
    p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5.2, 10), QPointF(11, 1.5));
    p.drawLine(QPointF(10.8, 10), QPointF(5, 1.5));
    p.setPen(QPen(kRed, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(4.5, 12), 2.4, 2.4);
    p.drawEllipse(QPointF(11.5, 12), 2.4, 2.4);
}

void clipboard(QPainter& p)
{
    p.setPen(QPen(QColor(0x7A, 0x4E, 0x1C), 1));
    p.setBrush(QColor(0xC4, 0x8A, 0x45));
    p.drawRoundedRect(QRectF(2.5, 2.5, 11, 12.5), 1, 1);
    page(p, QRectF(4.5, 5.5, 7, 8));
    p.setPen(QPen(QColor(0x50, 0x50, 0x50), 1));
    p.setBrush(QColor(0xB0, 0xB0, 0xB0));
    p.drawRoundedRect(QRectF(5.5, 1, 5, 3), 1, 1);
}

void magnifier(QPainter& p)
{
    p.setPen(QPen(QColor(0x6B, 0x4A, 0x2A), 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 10), QPointF(14, 14));
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1.5));
    p.setBrush(QColor(0xCF, 0xE8, 0xFF));
    p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
}

void printer(QPainter& p)
{
    p.setPen(QPen(QColor(0x70, 0x70, 0x70), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 1.5, 7, 5));
    p.setBrush(QColor(0x9A, 0xA4, 0xB0));
    p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1, 1);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 10.5, 7, 4));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2E, 0x9E, 0x44));
    p.drawEllipse(QPointF(12.5, 8.5), 0.9, 0.9);
}

void gear(QPainter& p)
{
    p.save();
    p.translate(8, 8);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x5A, 0x66, 0x75));
    for (int i = 0; i < 8; ++i) {
        p.drawRect(QRectF(-1.3, -7.2, 2.6, 3.5));
        p.rotate(45);
    }
    p.drawEllipse(QPointF(0, 0), 5, 5);
    p.setBrush(QColor(0xEC, 0xFB, 0xFF));
    p.drawEllipse(QPointF(0, 0), 2, 2);
    p.restore();
}

void questionMark(QPainter& p)
{
    p.setPen(QPen(kBlue.darker(130), 1));
    p.setBrush(kBlue);
    p.drawEllipse(QPointF(8, 8), 6.8, 6.8);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(11);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, 16, 16.5), Qt::AlignCenter, QStringLiteral("?"));
}

void hideToTray(QPainter& p)
{
    p.setPen(QPen(QColor(0x50, 0x50, 0x50), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 1.5, 13, 9));
    p.setBrush(kBlue);
    p.drawRect(QRectF(1.5, 1.5, 13, 2));
    p.setBrush(QColor(0x9A, 0xA4, 0xB0));
    p.drawRect(QRectF(0.5, 13.5, 15, 2));
    p.setPen(QPen(kBadgeGreen, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(8, 5), QPointF(8, 11.5));
    p.drawPolyline(QPolygonF({QPointF(5.5, 9.2), QPointF(8, 11.8), QPointF(10.5, 9.2)}));
}

void structure(QPainter& p)
{
    p.setPen(QPen(QColor(0x70, 0x70, 0x70), 1));
    p.drawLine(QPointF(4, 5), QPointF(4, 12.5));
    p.drawLine(QPointF(4, 8.5), QPointF(8, 8.5));
    p.drawLine(QPointF(4, 12.5), QPointF(8, 12.5));
    p.setPen(QPen(kFolderEdge, 1));
    p.setBrush(kFolderBody);
    p.drawRect(QRectF(1.5, 1.5, 5, 4));
    p.drawRect(QRectF(8.5, 6.5, 5, 4));
    p.setPen(QPen(kPersonEdge, 1));
    p.setBrush(kPersonBody);
    p.drawRect(QRectF(8.5, 11, 5, 3.5));
}

Drawing glyphDrawing(TreeIcons::Glyph glyph)
{
    using G = TreeIcons::Glyph;
    switch (glyph) {
    case G::GroupSameLevel:
        return [](QPainter& p) {
            smaller(p, folder);
            badge(p, Sign::Plus);
        };
    case G::GroupLevelBelow:
        return [](QPainter& p) {
            smaller(p, folder);
            badge(p, Sign::Down);
        };
    case G::GroupLevelAbove:
        return [](QPainter& p) {
            smaller(p, folder);
            badge(p, Sign::Up);
        };
    case G::ClientSameLevel:
        return [](QPainter& p) {
            smaller(p, person);
            badge(p, Sign::Plus);
        };
    case G::ClientLevelBelow:
        return [](QPainter& p) {
            smaller(p, person);
            badge(p, Sign::Down);
        };
    case G::DeleteElement:
    case G::DeleteText:
        return cross;
    case G::StructureOperations:
        return structure;
    case G::Back:
        return [](QPainter& p) {
            arrow(p, true);
        };
    case G::Forward:
        return [](QPainter& p) {
            arrow(p, false);
        };
    case G::Create:
        return [](QPainter& p) {
            page(p, QRectF(2.5, 1.5, 9, 12));
            badge(p, Sign::Plus);
        };
    case G::Open:
        return openFolder;
    case G::Save:
        return floppy;
    case G::Attach:
        return paperclip;
    case G::Undo:
        return undoArrow;
    case G::Cut:
        return scissors;
    case G::Copy:
        return [](QPainter& p) {
            page(p, QRectF(1.5, 1.5, 8, 10));
            page(p, QRectF(6.5, 4.5, 8, 10));
        };
    case G::Paste:
        return clipboard;
    case G::Search:
        return magnifier;
    case G::Reports:
        return printer;
    case G::Functions:
        return gear;
    case G::Help:
        return questionMark;
    case G::HideToTray:
        return hideToTray;
    case G::Duplicate:
        return [](QPainter& p) {
            page(p, QRectF(1.5, 1.5, 8, 10));
            badge(p, Sign::Plus);
        };
    case G::AttachmentOperations:
        return [](QPainter& p) {
            smaller(p, paperclip);
            badge(p, Sign::Down, kBlue);
        };
    case G::OpenOutside:
        return [](QPainter& p) {
            p.setPen(QPen(QColor(0x50, 0x50, 0x50), 1));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(0.5, 3.5, 12, 10));
            p.setBrush(kBlue);
            p.drawRect(QRectF(0.5, 3.5, 12, 2));
            badge(p, Sign::Up);
        };
    case G::SaveToFile:
        return floppy;
    case G::SaveAs:
        return [](QPainter& p) {
            smaller(p, floppy);
            badge(p, Sign::Right);
        };
    }
    return fallback;
}

} // namespace

QIcon TreeIcons::icon(int image)
{
    static QHash<int, QIcon> cache;
    auto found = cache.constFind(image);
    if (found != cache.constEnd())
        return *found;
    return cache[image] = makeIcon(imageDrawing(image));
}

QIcon TreeIcons::glyph(Glyph glyph)
{
    static QHash<int, QIcon> cache;
    const int key = int(glyph);
    auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;
    return cache[key] = makeIcon(glyphDrawing(glyph));
}

QPixmap TreeIcons::logo(int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(side / 64.0, side / 64.0);
    QLinearGradient background(0, 0, 0, 64);
    background.setColorAt(0, QColor(0x3A, 0x82, 0xD0));
    background.setColorAt(1, QColor(0x16, 0x47, 0x85));
    p.setPen(Qt::NoPen);
    p.setBrush(background);
    p.drawRoundedRect(QRectF(1, 1, 62, 62), 12, 12);
    // A small catalog tree: a group with a subgroup and two clients.
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(18, 20), QPointF(18, 48));
    p.drawLine(QPointF(18, 34), QPointF(30, 34));
    p.drawLine(QPointF(18, 48), QPointF(30, 48));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xD5, 0x4A));
    p.drawRoundedRect(QRectF(9, 10, 20, 14), 3, 3);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(30, 28, 24, 12), 3, 3);
    p.drawEllipse(QPointF(38, 48), 6, 6);
    p.drawRoundedRect(QRectF(46, 43, 10, 10), 2, 2);
    return pixmap;
}

QIcon TreeIcons::programIcon()
{
    QIcon icon;
    for (int side : {16, 24, 32, 48, 64, 128})
        icon.addPixmap(logo(side));
    return icon;
}

} // namespace corvane
