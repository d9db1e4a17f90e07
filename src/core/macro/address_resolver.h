// AddressResolver: turns a Quillon address into a record of the element
// table — a tree element, an attachment, a variable (IN:), a command register
// (ON:) or an external file (EX:, or a drive form such as "C:\dir\file") —
// and creates what is missing when a construction writes.
//
// One resolver serves one run. It keeps its own cursor instead of moving the
// tree's selection, and indexes built on first use: the names of the 'V',
// 'O' and 'E' records (the table only grows, so the first record of a name
// in table order stays the first) and the upper-cased names of each tree
// level it searches. No reference scans the whole table or a whole level.
#pragma once

#include "run_budget.h"

#include <QHash>
#include <QString>
#include <functional>
#include <unordered_map>

namespace corvane {

class Catalog;
class TreeNode;

enum class AddressClass { Text, Binary, Error };

struct Resolution
{
    int record = 0;
    AddressClass type = AddressClass::Error;
    // For the error class: the address as given, or what went wrong.
    QString errorText;
    // The address named a tree element or an attachment of one (not a
    // variable, a register or a file).
    bool inTree = false;

    bool failed() const { return type == AddressClass::Error; }
};

class AddressResolver
{
public:
    AddressResolver(Catalog& catalog, const RunBudget& budget);

    // The node that MY denotes.
    TreeNode* my() const { return my_; }
    void setMy(TreeNode* node) { my_ = node; }
    // The element node the last tree resolution ended on: the addressed
    // element, or the owner of an addressed attachment.
    TreeNode* cursor() const { return cursor_; }

    // Reads with create false, writes with create true. With create false
    // nothing but an external-file record is ever created.
    Resolution resolve(const QString& address, bool create);

    // A record's kind changed behind the resolver's back (a copied
    // attachment): keeps the name indexes right.
    void kindChanged(int record);

    // True once the resolver created a tree element or an attachment, that
    // is, changed what the catalog file holds.
    bool createdStoredRecords() const { return createdStored_; }
    // Called just before the resolver first adds to what the catalog file
    // holds, while the catalog is still as it was.
    void setBeforeStoredChange(std::function<void()> hook) { beforeStoredChange_ = std::move(hook); }

private:
    struct Cut
    {
        QStringView component;
        QChar separator; // ':' or '.', or 0 when the component is the last one
        QStringView rest;
    };
    static Cut cut(QStringView text);

    Resolution level(TreeNode* parent, QStringView rest, bool create, const QString& given);
    Resolution descend(TreeNode* node, QStringView rest, bool create, const QString& given);
    Resolution attachment(TreeNode* element, QStringView name, bool create, const QString& given);
    Resolution variable(char kind, QStringView name, bool create, const QString& given);
    Resolution external(const QString& path);
    Resolution matched(TreeNode* node, const Cut& cut, bool create, const QString& given);

    QHash<QString, TreeNode*>& levelIndex(TreeNode* parent);
    QHash<QString, int>& namesOf(char kind);
    void indexNewRecords();
    TreeNode* createElement(TreeNode* parent, const QString& name);

    Catalog& catalog_;
    RunBudget budget_;
    TreeNode* my_ = nullptr;
    TreeNode* cursor_ = nullptr;
    // Keyed by the parent node; the hidden top node stands for the top level.
    std::unordered_map<const TreeNode*, QHash<QString, TreeNode*>> levels_;
    QHash<QString, int> variables_, registers_, files_;
    int indexedUpTo_ = 0;
    bool createdStored_ = false;
    std::function<void()> beforeStoredChange_;
};

} // namespace corvane
