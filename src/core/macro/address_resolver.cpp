/*
 * Resolves an address by cutting it at its first ':' (else its first '.') into a keyword or name
 * and a rest, choosing a branch by that keyword (MY, UP, EX, IN, ON, a one-letter drive form, or
 * any other name taken under MY), then walking the tree through level, descend and matched until
 * the last component or an attachment. Tree levels are searched through per-parent hashes built on
 * the first visit. Variable, register and file records are found in name hashes that
 * indexNewRecords extends from indexedUpTo_ to the table's end before each lookup. Records created
 * here are entered into those same hashes, so later lookups in the run find them.
 */
#include "address_resolver.h"

#include "catalog/catalog.h"
#include "catalog/images.h"
#include "macro_text.h"

namespace corvane {

namespace {

// Record 0 with the Error class; text is the address as given, or a message.
Resolution failure(const QString& text)
{
    return Resolution{0, AddressClass::Error, text, false};
}

Resolution found(int record, AddressClass type, bool inTree)
{
    return Resolution{record, type, QString(), inTree};
}

constexpr char kVariable = 'V';
constexpr char kRegister = 'O';
constexpr char kExternal = 'E';

} // namespace

AddressResolver::AddressResolver(Catalog& catalog, const RunBudget& budget) : catalog_(catalog), budget_(budget) {}

// ':' wins over an earlier '.': "A.B:C" cuts into "A.B" and "C". With neither, the whole text is
// the component and rest is empty.
AddressResolver::Cut AddressResolver::cut(QStringView text)
{
    qsizetype at = text.indexOf(QLatin1Char(':'));
    if (at < 0)
        at = text.indexOf(QLatin1Char('.'));
    if (at < 0)
        return {text, QChar(), QStringView()};
    return {text.left(at), text.at(at), text.mid(at + 1)};
}

Resolution AddressResolver::resolve(const QString& given, bool create)
{
    QString address = given;
    // Only CR LF pairs are removed, wherever they stand, so an address broken over lines resolves
    // as one; a lone CR or LF stays in it.
    address.remove(QStringLiteral("\r\n"));
    const Cut first = cut(address);
    const QString keyword = first.component.toString().toUpper();
    const QChar separator = first.separator;

    // "MY" alone is MY's element, "MY:X" a child, "MY.X" an attachment. The cursor is set first so
    // that it ends on the owner when an attachment is addressed.
    if (keyword == QLatin1String("MY")) {
        if (!my_)
            return failure(given);
        cursor_ = my_;
        return matched(my_, first, create, given);
    }
    // UP must be followed by ':'; a bare "UP" or "UP.X" fails.
    if (keyword == QLatin1String("UP")) {
        if (separator != QLatin1Char(':'))
            return failure(given);
        return level(catalog_.tree().top(), first.rest, create, given);
    }
    if (keyword == QLatin1String("EX")) {
        // The path keeps its letter case: file names are case-sensitive here.
        if (first.rest.isEmpty())
            return failure(given);
        // The rest of "EX:C:\dir\f" is "C:\dir\f", since the cut stops at the first ':'.
        return external(first.rest.toString());
    }
    if (keyword == QLatin1String("IN") || keyword == QLatin1String("ON")) {
        if (separator != QLatin1Char(':'))
            return failure(given);
        return variable(keyword == QLatin1String("IN") ? kVariable : kRegister, first.rest, create, given);
    }
    // One character before ':' that is a Latin letter is a drive, and the whole address, letter
    // included, becomes the path. Any other single character before ':' is taken as a name under
    // MY; a single character before '.', or standing alone, fails.
    if (first.component.size() == 1) {
        const QChar letter = keyword.at(0);
        const bool latin = letter >= QLatin1Char('A') && letter <= QLatin1Char('Z');
        if (separator == QLatin1Char(':') && latin)
            return external(address);
        if (separator != QLatin1Char(':'))
            return failure(given);
    }
    // Covers addresses such as ":X" or ".X".
    if (first.component.isEmpty())
        return failure(given);
    // Any other name is taken relative to MY as a whole: "AB:CD" is the
    // grandchild MY:AB:CD, "AB" the child MY:AB.
    if (!my_)
        return failure(given);
    cursor_ = my_;
    // The whole address is passed, so its first component is looked up among MY's children.
    return descend(my_, address, create, given);
}

Resolution AddressResolver::matched(TreeNode* node, const Cut& cut, bool create, const QString& given)
{
    if (cut.separator == QLatin1Char('.'))
        return attachment(node, cut.rest, create, given);
    if (cut.separator == QLatin1Char(':'))
        return descend(node, cut.rest, create, given);
    // Last component: the element's own record, as text.
    return found(Catalog::recordOfNode(node), AddressClass::Text, true);
}

// The alias check applies to reads as well as writes. An alias that does have children is
// descended like any element.
Resolution AddressResolver::descend(TreeNode* node, QStringView rest, bool create, const QString& given)
{
    // An alias node shows another element and has no branch of its own:
    // nothing may be created under it.
    if (image::isAlias(node->image()) && !node->hasChildren())
        return failure(given);
    return level(node, rest, create, given);
}

Resolution AddressResolver::level(TreeNode* parent, QStringView rest, bool create, const QString& given)
{
    const Cut here = cut(rest);
    if (here.component.isEmpty())
        return failure(given);
    // Names compare upper-cased; the level index keeps the first of equal names.
    const QString name = here.component.toString().toUpper();
    QHash<QString, TreeNode*>& index = levelIndex(parent);
    TreeNode* match = index.value(name);
    if (!match) {
        if (!create)
            return failure(given);
        match = createElement(parent, name);
        // Entered in the index so a second write to the same new name in this run finds the
        // element instead of adding another.
        index.insert(name, match);
    }
    cursor_ = match;
    return matched(match, here, create, given);
}

// Everything after the '.' is the attachment name: "A:B.C" walks to B and looks for "C", but
// "A.B.C" looks under A for an attachment named "B.C".
Resolution AddressResolver::attachment(TreeNode* element, QStringView rest, bool create, const QString& given)
{
    if (rest.isEmpty())
        return failure(given);
    const QString name = rest.toString().toUpper();
    ElementTable& table = catalog_.table();
    int last = Catalog::recordOfNode(element);
    // Attachments form a chain through next, starting at the element's record and ending at 0.
    // last follows the walk so that a new record is linked after the tail.
    for (int i = table[last].next; i > 0; i = table[i].next) {
        last = i;
        if (table[i].name.toUpper() == name)
            return found(i, table[i].kind == kind::Process ? AddressClass::Text : AddressClass::Binary, true);
    }
    if (!create)
        return failure(given);
    // Called before newElementRecord so the hook still sees the catalog unchanged.
    if (beforeStoredChange_)
        beforeStoredChange_();
    const int index = catalog_.newElementRecord();
    Tos& record = table[index];
    record.kind = kind::Process;
    record.name = name;
    record.payload = QByteArray();
    table[last].next = index;
    createdStored_ = true;
    return found(index, AddressClass::Binary, true);
}

Resolution AddressResolver::variable(char kind, QStringView rest, bool create, const QString& given)
{
    if (rest.isEmpty())
        return failure(given);
    // Variables and registers go into the name hashes only: they neither call the hook nor set
    // createdStored_.
    const QString name = rest.toString().toUpper();
    QHash<QString, int>& names = namesOf(kind);
    // A stored index of 0 means the name is absent; record numbers start at 1.
    if (const int index = names.value(name))
        return found(index, AddressClass::Text, false);
    if (!create)
        return failure(given);
    const int index = catalog_.newElementRecord();
    Tos& record = catalog_.table()[index];
    record.kind = kind;
    record.name = name;
    record.payload = QByteArray();
    names.insert(name, index);
    // Raised so that indexNewRecords does not visit this record again.
    indexedUpTo_ = std::max(indexedUpTo_, index);
    return found(index, AddressClass::Text, false);
}

Resolution AddressResolver::external(const QString& path)
{
    // The path is the key as given, with its case kept. The record is made even when create is
    // false.
    QHash<QString, int>& names = namesOf(kExternal);
    int index = names.value(path);
    if (!index) {
        index = catalog_.newElementRecord();
        Tos& record = catalog_.table()[index];
        record.kind = kExternal;
        record.name = path;
        record.payload = QByteArray();
        names.insert(path, index);
        indexedUpTo_ = std::max(indexedUpTo_, index);
    }
    // The record caches the file; a file that cannot be read keeps what was
    // read before. Even a write target is read: should the construction be
    // dropped unfinished, the cache still holds the file.
    QByteArray content;
    // The file is read again on every resolution, refreshing the cached payload. If it is too
    // large, the call fails but the record remains; if it is unreadable, the previous payload
    // stays (empty for a new record).
    const macro::FileRead outcome = macro::readExternalFile(path, budget_.maxOutputBytes, content);
    if (outcome == macro::FileRead::TooLarge) {
        return failure(QStringLiteral("Файл больше предела в %1 байт: %2").arg(budget_.maxOutputBytes).arg(path));
    }
    if (outcome == macro::FileRead::Read)
        catalog_.table()[index].payload = std::move(content);
    return found(index, AddressClass::Text, false);
}

QHash<QString, TreeNode*>& AddressResolver::levelIndex(TreeNode* parent)
{
    // A level is indexed only once; after that, only level's insertions change it.
    auto [it, inserted] = levels_.try_emplace(parent);
    if (inserted) {
        QHash<QString, TreeNode*>& index = it->second;
        index.reserve(parent->childCount());
        for (int row = 0; row < parent->childCount(); ++row) {
            TreeNode* child = parent->child(row);
            // The first of equal names in tree order is the one addressed.
            const QString name = catalog_.recordOf(child).name.toUpper();
            if (!index.contains(name))
                index.insert(name, child);
        }
    }
    return it->second;
}

QHash<QString, int>& AddressResolver::namesOf(char kind)
{
    indexNewRecords();
    // Any kind other than 'V' or 'O' maps to the file names.
    return kind == kVariable ? variables_ : kind == kRegister ? registers_ : files_;
}

void AddressResolver::indexNewRecords()
{
    const ElementTable& table = catalog_.table();
    // Records are numbered from 1 to count, so the scan is inclusive. The contains check keeps the
    // first record of a name, and other kinds are skipped.
    for (int i = indexedUpTo_ + 1; i <= table.count(); ++i) {
        const Tos& record = table[i];
        QHash<QString, int>* names = record.kind == kVariable   ? &variables_
                                     : record.kind == kRegister ? &registers_
                                     : record.kind == kExternal ? &files_
                                                                : nullptr;
        if (names && !names->contains(record.name))
            names->insert(record.name, i);
    }
    indexedUpTo_ = table.count();
}

void AddressResolver::kindChanged(int record)
{
    if (record > indexedUpTo_)
        return; // indexed when the indexes next catch up with the table
    const Tos& changed = catalog_.table()[record];
    QHash<QString, int>* names = changed.kind == kVariable   ? &variables_
                                 : changed.kind == kRegister ? &registers_
                                 : changed.kind == kExternal ? &files_
                                                             : nullptr;
    if (!names)
        return;
    // The lower record number wins: if 12 is known and 7 changes to that kind, 7 replaces it; if 5
    // is known, it stays.
    const int known = names->value(changed.name);
    if (!known || record < known)
        names->insert(changed.name, record);
}

TreeNode* AddressResolver::createElement(TreeNode* parent, const QString& name)
{
    if (beforeStoredChange_)
        beforeStoredChange_();
    const int index = catalog_.newElementRecord();
    Tos& record = catalog_.table()[index];
    record.kind = kind::Client;
    record.name = name;
    record.payload = QByteArray();
    CatalogTree& tree = catalog_.tree();
    const bool topLevel = parent == tree.top();
    // The client image, as clients read from a file have: the search can
    // mark it like any other client.
    TreeNode* node = tree.addChild(topLevel ? nullptr : parent, name, image::Client, index);
    if (!topLevel)
        catalog_.updateGroupImage(parent);
    createdStored_ = true;
    return node;
}

} // namespace corvane
