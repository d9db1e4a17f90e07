// SearchBar: the search controls of the main toolbar panel (Panel1), below
// its row of buttons — the search text, the search buttons and the result
// labels. The toolbar's "Поиск" button opens and closes it; the panel grows
// to make room. What is shown comes from the core's CatalogSearch.
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

namespace corvane {

class CatalogSearch;

class SearchBar : public QWidget
{
    Q_OBJECT
public:
    // panel is the toolbar panel the bar lives in (its parent), toggle the
    // button that opens and closes it.
    SearchBar(CatalogSearch& search, QWidget* panel, QToolButton* toggle);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolButton* makeButton(const char* name, const QString& hint, const QIcon& icon);
    void showBar(bool open);
    void showResult();
    void place();

    CatalogSearch& search_;
    QWidget* panel_;
    QToolButton* toggle_;
    QMargins rowMargins_;        // of the panel's button row while the bar is closed
    QLineEdit* text_ = nullptr;  // Edit1
    QLabel* notFound_ = nullptr; // StaticText2
    QLabel* count_ = nullptr;    // StaticText4
};

} // namespace corvane
