// TreeIcons: the program's own pictures, drawn at run time — the icons of
// the tree images (looked up by image number here and nowhere else), the
// toolbar glyphs and the program's logo.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace corvane {

class TreeIcons
{
public:
    // The icon for a tree or list image number; a neutral one for numbers
    // that have no picture of their own.
    static QIcon icon(int image);

    enum class Glyph {
        // tree toolbar
        GroupSameLevel,
        GroupLevelBelow,
        GroupLevelAbove,
        ClientSameLevel,
        ClientLevelBelow,
        DeleteElement,
        StructureOperations,
        // main toolbar
        Back,
        Forward,
        Create,
        Open,
        Save,
        Attach,
        Undo,
        Cut,
        Copy,
        Paste,
        DeleteText,
        Search,
        Reports,
        Functions,
        Help,
        HideToTray,
        // the attachment list and the attachment window
        Duplicate,
        AttachmentOperations,
        OpenOutside,
        SaveToFile,
        SaveAs,
    };
    static QIcon glyph(Glyph glyph);

    // The program's logo, square, of the given side in pixels.
    static QPixmap logo(int side);
    static QIcon programIcon();
};

} // namespace corvane
