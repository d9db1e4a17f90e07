// What the tree images, the attachment list images and the toolbar glyphs
// have in common: the palette, the renderer and the shapes several pictures
// reuse. Every picture is drawn on a 16-unit square and rendered at 16 and 32
// pixels, so the icons stay sharp on high-density screens without shipping
// bitmaps. Internal to the shell; the public face is TreeIcons.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QRectF>
#include <functional>

namespace corvane::icons {

using Drawing = std::function<void(QPainter&)>;

inline const QColor kFolderBody(0xF2, 0xC1, 0x4E);
inline const QColor kFolderEdge(0xA8, 0x7A, 0x12);
inline const QColor kPersonBody(0x3B, 0x78, 0xC2);
inline const QColor kPersonEdge(0x1D, 0x4F, 0x8C);
inline const QColor kBadgeGreen(0x2E, 0x9E, 0x44);
inline const QColor kRed(0xC6, 0x28, 0x28);
inline const QColor kBlue(0x1A, 0x5F, 0xB4);

QPixmap render(const Drawing& draw, int side);
QIcon makeIcon(const Drawing& draw);

void folder(QPainter& p);
void person(QPainter& p);

// A round badge in the lower right corner with a white sign on it.
enum class Sign { Plus, Down, Up, Right };
void badge(QPainter& p, Sign sign, const QColor& colour = kBadgeGreen);

// The neutral picture for numbers that have none of their own.
void fallback(QPainter& p);

// The main shape made smaller towards the upper left, leaving room for a badge.
void smaller(QPainter& p, void (*shape)(QPainter&));

// A ruled sheet filling the given rectangle.
void page(QPainter& p, const QRectF& r);

// The attachment list's pictures by image number; the fallback for numbers
// the list does not use.
Drawing attachmentImageDrawing(int image);

} // namespace corvane::icons
