// The shared shapes; every coordinate is on the 16-unit square that render()
// scales to the pixel size asked for.
#include "icon_painting.h"

#include <QPainterPath>

namespace corvane::icons {

// Draws on a transparent square whose side is given in pixels, scaled so the drawing's 16 units
// fill it. At side 32 the factor is 2, so a point at (8, 5.5) lands at pixel (16, 11).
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

// QIcon holds both sizes and chooses the closer one for the requested icon size and pixel density.
QIcon makeIcon(const Drawing& draw)
{
    QIcon icon;
    icon.addPixmap(render(draw, 16));
    icon.addPixmap(render(draw, 32));
    return icon;
}

// The tab is drawn first and a shade darker; the body, which starts at 4.5, then covers the tab's
// lower part (2.5 to 5.5). The lighter line just inside the body's top edge is drawn last.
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
    // The cubic curve forms the shoulders, and closeSubpath joins its ends along y 15. The head is
    // drawn afterwards so it sits over them.
    body.cubicTo(2.5, 9.5, 13.5, 9.5, 13.5, 15);
    body.closeSubpath();
    p.drawPath(body);
    p.setBrush(QColor(0xF5, 0xD0, 0xA9));
    p.setPen(QPen(QColor(0xA0, 0x70, 0x40), 1));
    p.drawEllipse(QPointF(8, 5.5), 3.2, 3.2);
}

void badge(QPainter& p, Sign sign, const QColor& colour)
{
    // With radius 4 around 11.8, the badge reaches 15.8, just inside the 16-unit square. Its white
    // outline sets it apart from the shape underneath.
    const QPointF c(11.8, 11.8);
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(colour);
    p.drawEllipse(c, 4, 4);
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Without a brush, the arrowheads' polylines stay open strokes with round caps.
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
    // The two lines draw the folded corner's edges inside the cut from (9.5, 1.5) to (12.5, 4.5).
    p.drawLine(QPointF(9.5, 1.5), QPointF(9.5, 4.5));
    p.drawLine(QPointF(9.5, 4.5), QPointF(12.5, 4.5));
}

void smaller(QPainter& p, void (*shape)(QPainter&))
{
    // save and restore keep the 0.8 factor from affecting anything drawn afterwards, such as a
    // badge. Scaling about the origin pulls the shape towards the upper left, so an edge at 16
    // lands at 12.8.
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
    // The rules run 2 units apart, starting 2.5 below the top and stopping within 1 unit of the
    // bottom. For a rectangle from y 2 to 10 they fall at 4.5, 6.5 and 8.5, each inset 2 units
    // from both sides.
    for (qreal y = r.top() + 2.5; y < r.bottom() - 1; y += 2)
        p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
}

} // namespace corvane::icons
