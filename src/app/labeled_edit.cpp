/*
 * Builds card field widgets from card_layout's table of fields. Each LabeledEdit stacks a caption
 * over a line edit and may add a button beside it; the button's click reports the field's number.
 * createPlace walks the whole table and puts every field of one place into its cell of a grid.
 */
#include "labeled_edit.h"

#include "cards/card_fields.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvane {

LabeledEdit::LabeledEdit(const card_layout::Field& field, QWidget* parent) : QWidget(parent), number_(field.number)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);

    caption_ = new QLabel(card_fields::caption(field.number), this);
    // A long caption wraps rather than being cut off in a narrow column.
    caption_->setWordWrap(true);
    column->addWidget(caption_);

    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("LabeledEdit%1").arg(field.number));
    // A read-only field still shows its text and can be focused and copied.
    edit_->setReadOnly(field.readOnly);
    // The buddy link lets the caption's mnemonic move the focus to the edit.
    caption_->setBuddy(edit_);
    row->addWidget(edit_, 1);

    if (field.button != card_layout::Button::None) {
        // Any button kind other than None and Letter gets the open caption and hint.
        const bool letter = field.button == card_layout::Button::Letter;
        button_ = new QToolButton(this);
        button_->setObjectName(QString::fromLatin1(field.buttonName));
        button_->setText(QString::fromUtf8(letter ? card_layout::kLetterCaption : card_layout::kOpenCaption));
        // The hint texts carry CRLF line breaks. They are cut down to plain newlines for the
        // tooltip.
        button_->setToolTip(QString::fromUtf8(letter ? card_layout::kLetterHint : card_layout::kOpenHint)
                                .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        // With TabFocus, a mouse click on the button leaves the keyboard focus in the edit.
        button_->setFocusPolicy(Qt::TabFocus);
        row->addWidget(button_);
        // The signal carries the field number, so one receiver can serve every field's button.
        connect(button_, &QToolButton::clicked, this, [this] { emit buttonClicked(number_); });
    }
    column->addLayout(row);

    // A hidden field is still created and keeps its edit's object name, so it can be found by
    // number.
    if (field.hidden)
        setVisible(false);
}

QList<LabeledEdit*> LabeledEdit::createPlace(card_layout::Place place, QWidget* parent, QGridLayout* grid)
{
    QList<LabeledEdit*> created;
    // Fields are added in table order, and each is placed at its own row, column and column span.
    for (const card_layout::Field& field : card_layout::kFields) {
        if (field.place != place)
            continue;
        auto* labeled = new LabeledEdit(field, parent);
        grid->addWidget(labeled, field.row, field.column, 1, field.columnSpan, Qt::AlignTop);
        created << labeled;
    }
    const int columns = card_layout::columnsOf(place);
    // Each column of the place gets the same stretch, so spare width is shared evenly.
    for (int c = 0; c < columns; ++c)
        grid->setColumnStretch(c, 1);
    return created;
}

} // namespace corvane
