// AssociativeAttribute: the associative attribute kind ('A') — a group, an
// attribute name inside it and a free description, kept as three payload
// strings — and the attribute search, which marks in the catalog tree the
// elements carrying the most of the ticked attributes. operation(code) is
// the kind's single entry point (AttributeOperation).
//
// API for the panels:
//   - Panel8 of the attachment window: newAttribute() (1, MenuItem154),
//     create() (2), the list viewer (3), save() (4), refreshNames() (10,
//     leaving ComboBox1), lookUpDescription() (11, finishing ComboBox2);
//     ok() runs the pending OkOperation. group() / setGroup() (ComboBox1),
//     groupChoices(), name() / setName() (ComboBox2), nameChoices(),
//     description() / setDescription() (Memo11).
//   - Panel13 of the operations window: openSearch() (12, MenuItem155)
//     builds checkTree(); toggle(group, name) ticks; search() (13,
//     SpeedButton57); clearMarks() (SpeedButton59).
//   - signals changed() (Panel8), searchOpened(), checkTreeChanged().
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

namespace corvane {

class AttachmentList;
class AttachmentWindowState;
class Catalog;
class CatalogSearch;
class ControlRecords;
class Session;
class TreeNode;
struct Tos;

class AssociativeAttribute : public QObject
{
    Q_OBJECT
public:
    enum Operation {
        OpenNew = 1,
        Create = 2,
        OpenListed = 3,
        Save = 4,
        RefreshNames = 10,
        LookUpDescription = 11,
        OpenSearch = 12,
        RunSearch = 13,
        Report = 33,
        CannotShow = 50,
    };

    static const QString kTitlePlaceholder; // "<Признак...>"
    static const QString kHeading;          // StaticText11
    static const QString kGroupLabel;       // Label6
    static const QString kNameLabel;        // Label7
    static const QString kDescriptionLabel; // Label8, as the program always spelled it
    static const QString kSearchCaption;    // "Поиск по ассоциативным признакам"
    static const QString kSearchPrompt;     // "Отметьте признаки"
    static const QString kRootText;         // "Признаки"
    static constexpr int kListImage = 57;
    static constexpr int kTickedImage = 57;
    static constexpr int kUntickedImage = 58;
    static constexpr int kGroupImage = 59;

    AssociativeAttribute(Session& session, AttachmentList& list, AttachmentWindowState& window, ControlRecords& records,
                         CatalogSearch& search, QObject* parent = nullptr);

    void operation(int code, QStringList* lines = nullptr);
    void ok();

    // --- Panel8 ---------------------------------------------------------------------
    const QString& group() const { return group_; }
    // One line each, whatever was pasted.
    void setGroup(const QString& text);
    const QString& name() const { return name_; }
    void setName(const QString& text);
    const QString& description() const { return description_; }
    void setDescription(const QString& text) { description_ = text; }
    const QStringList& groupChoices() const { return groups_; }
    const QStringList& nameChoices() const { return names_; }

    void newAttribute();
    int create();
    int save();
    void refreshNames();
    void lookUpDescription();

    // --- Panel13 ----------------------------------------------------------------------
    struct CheckName
    {
        QString text;
        bool ticked = false;
    };
    struct CheckGroup
    {
        QString text;
        std::vector<CheckName> names;
    };
    const std::vector<CheckGroup>& checkTree() const { return checkTree_; }
    void openSearch();
    void toggle(int group, int name);
    // Returns the best count (0 when nothing was marked).
    int search();
    void clearMarks();

    // --- rules ----------------------------------------------------------------------------
    struct Content
    {
        QString group;
        QString name;
        QString description;
    };
    static Content read(const Tos& record);
    static QByteArray payload(const Content& content);
    static QString key(const QString& group, const QString& name) { return group + QLatin1Char('_') + name; }
    // The texts in order, a text dropped when one equal to it regardless of
    // letter case came before, then sorted regardless of case.
    static QStringList distinct(const QStringList& texts);
    static QStringList distinctGroups(const Catalog& catalog);
    static QStringList distinctNames(const Catalog& catalog, const QString& group);
    static std::vector<CheckGroup> buildCheckTree(const Catalog& catalog);

    struct SearchResult
    {
        int best = 0;
        // The nodes to mark, aliases left out, in tree order.
        std::vector<TreeNode*> marked;
        // Every node whose count is the best, aliases included.
        std::vector<TreeNode*> bestNodes;
    };
    // Counts per tree node the attachments matching keys (case ignored).
    static SearchResult find(const Catalog& catalog, const QStringList& keys);
    static QStringList reportLines(const Tos& record);

signals:
    void changed();
    void searchOpened();
    void checkTreeChanged();

private:
    void showListed(int record);

    Session& session_;
    AttachmentList& list_;
    AttachmentWindowState& window_;
    ControlRecords& records_;
    CatalogSearch& search_;
    QString group_;
    QString name_;
    QString description_;
    QStringList groups_;
    QStringList names_;
    std::vector<CheckGroup> checkTree_;
};

} // namespace corvane
