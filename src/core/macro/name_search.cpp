/*
 * Turns one of three user actions into an address text, stores it and emits textChanged: a click
 * on a catalog tree node, a click on one of that node's listed attachments, or an accepted file
 * name. nodeClicked must come before attachmentClicked. It records the node's path and lists the
 * element's chain of attachments by name and image, and attachmentClicked then picks from that
 * list by row. The catalog tree's reset and removed signals clear both the path and the list.
 */
#include "name_search.h"

#include "cards/attachment_list.h"
#include "catalog/catalog.h"

namespace corvane {

const QString NameSearch::kCaption = QStringLiteral("Поиск имени");
const QString NameSearch::kFileDialog = QStringLiteral("Выбор файла");

NameSearch::NameSearch(Catalog& catalog, QObject* parent) : QObject(parent), catalog_(catalog)
{
    // A new or opened catalog, a merge or a bulk rebuild: the listed
    // attachments may belong to records that are gone.
    connect(&catalog_.tree(), &CatalogTree::reset, this, &NameSearch::forgetAttachments);
    connect(&catalog_.tree(), &CatalogTree::removed, this, &NameSearch::forgetAttachments);
}

// Walks from the node up through its parents, putting each text in front, then turns every '/'
// into ':'. A top node "a" with a child "x/y" gives "a:x:y".
QString NameSearch::path(const TreeNode* node)
{
    QStringList texts;
    for (const TreeNode* at = node; at; at = at->parent())
        texts.prepend(at->text());
    QString joined = texts.join(QLatin1Char(':'));
    joined.replace(QLatin1Char('/'), QLatin1Char(':'));
    return joined;
}

void NameSearch::nodeClicked(const TreeNode* node)
{
    if (!node)
        return;
    nodePath_ = path(node);
    attachments_.clear();
    const ElementTable& table = catalog_.table();
    // A node whose data is not a valid record still gets its address and a fresh
    // attachmentsChanged, only with an empty list.
    if (table.isValidIndex(node->data())) {
        table.forEachInChain(node->data(), [this, &table](int record) {
            attachments_.push_back({table[record].name, AttachmentList::kindImage(table[record].kind)});
        });
    }
    emit attachmentsChanged();
    setBuilt(QStringLiteral("UP:") + nodePath_);
}

void NameSearch::attachmentClicked(int row)
{
    if (row < 0 || row >= int(attachments_.size()))
        return;
    setBuilt(QStringLiteral("UP:") + nodePath_ + QLatin1Char('.') + attachments_[std::size_t(row)].name);
}

void NameSearch::fileAccepted(const QString& path)
{
    if (!path.isEmpty())
        setBuilt(QStringLiteral("EX:") + path);
}

QString NameSearch::address() const
{
    QString line = text_;
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

void NameSearch::setBuilt(const QString& text)
{
    text_ = text;
    emit textChanged(text_);
}

void NameSearch::forgetAttachments()
{
    if (attachments_.empty() && nodePath_.isEmpty())
        return;
    attachments_.clear();
    nodePath_.clear();
    emit attachmentsChanged();
}

} // namespace corvane
