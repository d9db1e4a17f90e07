/*
 * Builds the group card's widgets: the labelled fields of the group place, laid out by
 * LabeledEdit::createPlace with the member count edit kept out of the field list, followed by a
 * captioned memo spanning both columns.
 */
#include "group_card_panel.h"

#include "card_layout.h"
#include "labeled_edit.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace corvane {

namespace {

constexpr int kGridSpacing = 6;
constexpr int kMemoLines = 5;

} // namespace

GroupCardPanel::GroupCardPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel4"));
    // Opaque: the card text buffer lies beneath the card panels.
    setAutoFillBackground(true);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(kGridSpacing * 2);
    grid->setVerticalSpacing(kGridSpacing);
    // Of the created edits, the one numbered kMemberCountField is kept only as memberCount_; all
    // others go to fields_ in creation order.
    for (LabeledEdit* labeled : LabeledEdit::createPlace(card_layout::Place::Group, this, grid)) {
        if (labeled->number() == card_layout::kMemberCountField)
            memberCount_ = labeled->edit();
        else
            fields_ << labeled;
    }

    // The memo rows go below whatever rows createPlace filled, and the stretch on the row after
    // them takes the extra height so the fields stay at the top.
    const int row = grid->rowCount();
    auto* caption = new QLabel(QString::fromUtf8(card_layout::kMemoCaption), this);
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("Memo3"));
    // Height for five text lines plus both frame borders and 8 pixels; for example, a line spacing
    // of 16 and a frame width of 1 give 80 + 2 + 8 = 90.
    memo_->setFixedHeight(memo_->fontMetrics().lineSpacing() * kMemoLines + 2 * memo_->frameWidth() + 8);
    caption->setBuddy(memo_);
    grid->addWidget(caption, row, 0, 1, 2);
    grid->addWidget(memo_, row + 1, 0, 1, 2);
    grid->setRowStretch(row + 2, 1);
}

} // namespace corvane
