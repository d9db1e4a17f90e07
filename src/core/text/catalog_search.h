// CatalogSearch: the catalog-wide text search. It looks for a text in the
// names and cards of all elements, marks the nodes found through their
// images and opens their ancestors, and removes the marks again. It also
// keeps the state of the search bar and of its result labels, which the
// main window only shows.
#pragma once

#include <QObject>
#include <QString>
#include <string>
#include <vector>

namespace corvane {

class Catalog;
class TreeNode;

class CatalogSearch : public QObject
{
    Q_OBJECT
public:
    static const QString kNotFound;    // "Не найден"
    static const QString kFoundSuffix; // " найдено"

    explicit CatalogSearch(Catalog& catalog, QObject* parent = nullptr);

    // --- marks -----------------------------------------------------------
    static bool isMarked(int image);
    // Group, client and full group images and their marked forms; every
    // other image (aliases among them) stays as it is.
    static int markedImage(int image);
    static int unmarkedImage(int image);

    // Marks every node whose element holds text in its name or card, case
    // ignored (Cyrillic included), opens all its ancestors and unmarks every
    // other node. With withinFound only nodes marked before can be found.
    // Alias nodes are counted like other nodes but never marked. Returns the
    // number of nodes found; an empty text finds nothing.
    int searchAllTexts(const QString& text, bool withinFound);
    // Removes every search mark from the tree.
    void clearSearchMarks();

    // --- the search bar --------------------------------------------------
    bool isBarOpen() const { return barOpen_; }
    // Opens a closed bar with its result labels hidden, or closes it.
    void toggleBar();

    bool showsNotFound() const { return showsNotFound_; }
    bool showsCount() const { return showsCount_; }
    const QString& countText() const { return countText_; }

    // The bar's search buttons: the result goes to the labels.
    int runSearch(const QString& text, bool withinFound);
    // The bar's button that removes the marks.
    void clearMarks();

    // The text as the search compares it: in the single-byte code page
    // (characters it lacks become '?') and lower-cased.
    static std::string comparable(const QString& text);

signals:
    void barToggled(bool open);
    void resultLabelsChanged();

private:
    bool recordMatches(int record);
    bool contains(const char* text, std::size_t size) const;

    Catalog& catalog_;
    // Reused by every search, so a run over a large catalog allocates
    // almost nothing per element.
    std::string needle_;
    std::string folded_;
    std::vector<signed char> recordFound_; // per record: -1 not yet read
    std::vector<std::pair<TreeNode*, int>> imageChanges_;
    std::vector<TreeNode*> toExpand_;
    std::vector<TreeNode*> path_;

    bool barOpen_ = false;
    bool showsNotFound_ = false;
    bool showsCount_ = false;
    QString countText_;
};

} // namespace corvane
