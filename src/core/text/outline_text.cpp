#include "outline_text.h"

#include "catalog/catalog.h"
#include "catalog/tree_editor.h"

namespace corvane {
namespace {

// Appends text as lines, each followed by CR LF: a line break of any kind
// (CR LF, CR or LF) becomes CR LF, and a last line without one gets it.
void appendLines(QString& out, QStringView text)
{
    const qsizetype size = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i].unicode();
        if (c != u'\r' && c != u'\n')
            continue;
        out += text.sliced(start, i - start);
        out += u"\r\n";
        if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < size) {
        out += text.sliced(start);
        out += u"\r\n";
    }
}

} // namespace

QStringList OutlineText::lines(const Catalog& catalog, const TreeNode* selected, Mode mode)
{
    QStringList out = text(catalog, selected, mode).split(QStringLiteral("\r\n"));
    // The text ends with its last line's CR LF.
    out.removeLast();
    return out;
}

QString OutlineText::text(const Catalog& catalog, const TreeNode* selected, Mode mode)
{
    // Appended node by node, so a branch of any size costs time in
    // proportion to its text.
    QString text;
    if (!selected)
        return text;
    const TreeNode* end = CatalogTree::nextAfterBranch(selected);
    QByteArray number;
    QString heading;
    for (const TreeNode* n = CatalogTree::nextInOrder(selected); n && n != end; n = CatalogTree::nextInOrder(n)) {
        const Tos& record = catalog.recordOf(n);
        text += u"\r\n";
        number.resize(0);
        TreeEditor::appendOutlineNumber(number, n, selected);
        heading.resize(0);
        heading += QLatin1StringView(number);
        heading += record.name;
        // A name of several lines stays several lines of the text.
        appendLines(text, heading);
        if (mode == Mode::Merged && record.payload) {
            text += u"\r\n";
            appendLines(text, QString::fromUtf8(*record.payload));
        }
    }
    return text;
}

} // namespace corvane
