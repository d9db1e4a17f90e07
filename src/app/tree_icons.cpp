// The catalog tree's pictures, the toolbar glyphs and the logo, and the one
// place that maps an image number to a picture. The attachment list's
// pictures are in attachment_icons.cpp, the shapes both share in
// icon_painting.h.
#include "tree_icons.h"

#include "catalog/images.h"
#include "icon_painting.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace corvane {
namespace {

using namespace icons;

// A rounded background filling the whole 16-unit square. It is drawn first, so the item's picture
// lies on top of it in the marked images.
void searchHighlight(QPainter& p)
{
    p.setPen(QPen(QColor(0xE0, 0x9A, 0x00), 1));
    p.setBrush(QColor(0xFF, 0xF1, 0x4D));
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
}

// A small disc in the lower-right corner with a white bar across it, laid over the folder in both
// full-group images.
void fullMark(QPainter& p)
{
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(kRed);
    p.drawEllipse(QPointF(11.8, 11.5), 3.6, 3.6);
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 11.5), QPointF(13.6, 11.5));
}

// A small white box in the lower-left corner with a curved blue arrow, drawn over the picture in
// both alias images.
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

// Maps a catalog image number to its drawing. Each lambda draws its layers in order: highlight
// first, then the picture, then marks, so later layers cover earlier ones. Any number not listed
// here is passed on to attachmentImageDrawing.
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
    default:
        return attachmentImageDrawing(image);
    }
}

// Two red strokes between the corners of the inner 8-unit square. Both delete glyphs use this
// drawing.
void cross(QPainter& p)
{
    p.setPen(QPen(kRed, 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4, 4), QPointF(12, 12));
    p.drawLine(QPointF(12, 4), QPointF(4, 12));
}

// The shape points left. For a right arrow each point is mirrored with x → 16 − x, so the tip at
// 1.5 moves to 14.5 and the tail at 14.5 moves to 1.5.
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

// A darker back panel, with the front flap drawn over it as a slanted parallelogram. Together they
// show an open folder.
void openFolder(QPainter& p)
{
    p.setPen(QPen(kFolderEdge, 1));
    p.setBrush(kFolderBody.darker(115));
    p.drawRoundedRect(QRectF(1.5, 2.5, 11, 11), 1, 1);
    p.setBrush(kFolderBody);
    p.drawPolygon(QPolygonF({QPointF(1.5, 13.5), QPointF(4, 6.5), QPointF(15, 6.5), QPointF(12.5, 13.5)}));
}

// The body, a white label across the top, a grey shutter at the bottom, and a small block in the
// shutter drawn in the body's colour.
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

// Drawn around the square's centre and turned 40 degrees. save and restore keep that translation
// and rotation away from later layers, such as the badge drawn after it in the
// attachment-operations glyph.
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
    // The path goes down the inner wire, round the small bottom bend, up, round the top bend, down
    // the outer wire, round the wide bottom bend, and part way up again: three nested turns.
    clip.arcTo(QRectF(-2.6, -7.4, 5.2, 4.8), 180, -180);
    clip.lineTo(2.6, 5);
    clip.arcTo(QRectF(-2.6, 1.6, 5.2, 6.4), 0, -180);
    clip.lineTo(-2.6, -2);
    p.drawPath(clip);
    p.restore();
}

// A hooked line that turns back on itself, then a triangular head on its upper end pointing left.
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

// Two crossed blades, then two red rings as the handles.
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

// The board, a page laid on it, and the clip drawn last so it overlaps the board's top edge.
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

// The handle is drawn before the lens, so the filled lens covers the handle's inner end.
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

// Eight teeth: one rectangle above the centre is drawn, then the painter turns 45 degrees, and 8 ×
// 45 = 360 brings it back round. The body disc and the light hole follow. restore undoes the
// translation and the turns.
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

// The font has a fixed pixel size, so the mark keeps its size whatever the system font is. The
// 16.5-unit text box moves the centred text down by a quarter unit.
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

// A small window with a blue title bar, a bar beneath it, and a green arrow pointing down from the
// window toward the bar.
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

// The connector lines come first. Then a group box at the top, and below it a group box and a
// client box hanging off the branch lines.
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

// Maps each toolbar glyph to its drawing. Some glyphs share one drawing: both delete glyphs, and
// Save with SaveToFile. A value that matches no case gets fallback.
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
    // A window outline with a blue title bar and an up badge.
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

// Each image number's icon is built once and then kept in a function-local static cache for the
// rest of the run. Numbers passed on to the attachment drawings are cached here too, under their
// own number.
QIcon TreeIcons::icon(int image)
{
    static QHash<int, QIcon> cache;
    auto found = cache.constFind(image);
    if (found != cache.constEnd())
        return *found;
    return cache[image] = makeIcon(imageDrawing(image));
}

// Uses a cache separate from icon's, keyed by the glyph's integer value, so a glyph and an image
// number with the same value never collide.
QIcon TreeIcons::glyph(Glyph glyph)
{
    static QHash<int, QIcon> cache;
    const int key = int(glyph);
    auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;
    return cache[key] = makeIcon(glyphDrawing(glyph));
}

// Drawn at a 64-unit design size and scaled to side. For example, side 80 gives a scale of 1.25,
// so the 62-unit square becomes 77.5 px. The transparent fill lets whatever lies beneath show
// through the rounded corners.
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
    // A trunk running down from under the group, with branches at y 34 and y 48 leading to the
    // subgroup and the lower client.
    p.drawLine(QPointF(18, 20), QPointF(18, 48));
    p.drawLine(QPointF(18, 34), QPointF(30, 34));
    p.drawLine(QPointF(18, 48), QPointF(30, 48));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xD5, 0x4A));
    // The group box is drawn after the lines, so it covers the top end of the trunk.
    p.drawRoundedRect(QRectF(9, 10, 20, 14), 3, 3);
    p.setBrush(Qt::white);
    // The white bar is the subgroup; the disc and the small square are the two clients.
    p.drawRoundedRect(QRectF(30, 28, 24, 12), 3, 3);
    p.drawEllipse(QPointF(38, 48), 6, 6);
    p.drawRoundedRect(QRectF(46, 43, 10, 10), 2, 2);
    return pixmap;
}

QIcon TreeIcons::programIcon()
{
    QIcon icon;
    // One QIcon holds the logo at six sizes, and Qt picks the nearest size for each use instead of
    // scaling a single pixmap.
    for (int side : {16, 24, 32, 48, 64, 128})
        icon.addPixmap(logo(side));
    return icon;
}

} // namespace corvane
