// OutlineText: a branch of the catalog as plain text — the table of
// contents ("Оглавление": every element below the selected one with its
// outline number) or the merged text ("Объединенный текст": each heading
// followed by the element's card text). Built by appending lines, so a
// branch of any size costs time in proportion to its text.
#pragma once

#include <QString>
#include <QStringList>

namespace corvane {

class Catalog;
class TreeNode;

class OutlineText
{
public:
    enum class Mode { Contents, Merged };

    // The lines: for each node below selected, in tree order, an empty line
    // and its number followed directly by its name; in merged mode then an
    // empty line and its card text when it has a card. Nothing for no node
    // or a node without children.
    static QStringList lines(const Catalog& catalog, const TreeNode* selected, Mode mode);
    // The lines, each followed by CR LF: the text that is inserted.
    static QString text(const Catalog& catalog, const TreeNode* selected, Mode mode);
};

} // namespace corvane
