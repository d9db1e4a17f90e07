#include "outline_text.h"

#include "cards/card_editor.h"
#include "catalog/catalog.h"
#include "catalog/tree_editor.h"

namespace corvane {

QStringList OutlineText::lines(const Catalog& catalog, const TreeNode* selected, Mode mode)
{
    QStringList out;
    if (!selected)
        return out;
    const TreeNode* end = CatalogTree::nextAfterBranch(selected);
    for (const TreeNode* n = CatalogTree::nextInOrder(selected); n && n != end; n = CatalogTree::nextInOrder(n)) {
        const Tos& record = catalog.recordOf(n);
        out << QString();
        // A name of several lines stays several lines of the text.
        out << CardEditor::payloadLines((TreeEditor::outlineNumber(n, selected) + record.name).toUtf8());
        if (mode == Mode::Merged && record.payload) {
            out << QString();
            out << CardEditor::payloadLines(*record.payload);
        }
    }
    return out;
}

QString OutlineText::text(const Catalog& catalog, const TreeNode* selected, Mode mode)
{
    QString text;
    for (const QString& line : lines(catalog, selected, mode)) {
        text += line;
        text += QStringLiteral("\r\n");
    }
    return text;
}

} // namespace corvane
