#include "client_card_panel.h"

#include "card_layout.h"
#include "labeled_edit.h"

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <iterator>

namespace corvane {

namespace {

constexpr int kGridSpacing = 6;
constexpr int kMemoLines = 4;

QGridLayout* makeGrid(QWidget* owner)
{
    auto* grid = new QGridLayout(owner);
    grid->setHorizontalSpacing(kGridSpacing * 2);
    grid->setVerticalSpacing(kGridSpacing);
    return grid;
}

} // namespace

ClientCardPanel::ClientCardPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel5"));
    // Opaque: the card text buffer lies beneath the card panels.
    setAutoFillBackground(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kGridSpacing);

    auto* header = new QWidget(this);
    QGridLayout* headerGrid = makeGrid(header);
    headerGrid->setContentsMargins(0, 0, 0, 0);
    fields_ << LabeledEdit::createPlace(card_layout::Place::ClientHeader, header, headerGrid);
    column->addWidget(header);

    notebook_ = new QTabWidget(this);
    notebook_->setObjectName(QStringLiteral("Notebook1"));
    notebook_->setDocumentMode(false);
    // Every page stays one click away however narrow the card is: the tabs
    // shrink and shorten their titles instead of hiding behind scroll
    // arrows; the whole title is in the tab's tool tip.
    notebook_->tabBar()->setUsesScrollButtons(false);
    notebook_->tabBar()->setElideMode(Qt::ElideRight);
    notebook_->tabBar()->setExpanding(false);
    for (std::size_t i = 0; i < std::size(card_layout::kPages); ++i) {
        const card_layout::Place place = card_layout::kPages[i];
        auto* page = new QWidget(notebook_);
        // The style paints the page grey; the card is white throughout.
        page->setAutoFillBackground(true);
        QGridLayout* grid = makeGrid(page);
        grid->setContentsMargins(8, 8, 8, 8);
        fields_ << LabeledEdit::createPlace(place, page, grid);
        if (place == card_layout::Place::Contact) {
            const int row = grid->rowCount();
            auto* caption = new QLabel(QString::fromUtf8(card_layout::kMemoCaption), page);
            memo_ = new QPlainTextEdit(page);
            memo_->setObjectName(QStringLiteral("Memo4"));
            memo_->setFixedHeight(memo_->fontMetrics().lineSpacing() * kMemoLines + 2 * memo_->frameWidth() + 8);
            caption->setBuddy(memo_);
            grid->addWidget(caption, row, 0, 1, 2);
            grid->addWidget(memo_, row + 1, 0, 1, 2);
        }
        // The fields keep to the top of a page taller than they need.
        grid->setRowStretch(grid->rowCount(), 1);
        const int tab = notebook_->addTab(page, QString::fromUtf8(card_layout::kPageTitles[i]));
        notebook_->setTabToolTip(tab, notebook_->tabText(tab));
    }
    column->addWidget(notebook_);
    column->addStretch(1);
}

} // namespace corvane
