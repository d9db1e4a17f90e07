// LabeledEdit: one card field — a caption above a one-line edit, and for the
// address fields a button beside it. The edit carries the card's component
// name (LabeledEdit<k>), so the field is found by its number.
#pragma once

#include "card_layout.h"

#include <QList>
#include <QWidget>

class QGridLayout;
class QLabel;
class QLineEdit;
class QToolButton;

namespace corvane {

class LabeledEdit : public QWidget
{
    Q_OBJECT
public:
    LabeledEdit(const card_layout::Field& field, QWidget* parent = nullptr);

    int number() const { return number_; }
    QLineEdit* edit() const { return edit_; }
    QLabel* caption() const { return caption_; }
    // The field's "Письмо" or "Открыть" button; nothing for other fields.
    QToolButton* button() const { return button_; }

    // Creates the fields of one place of the card into a grid on parent,
    // each in its cell of the layout table.
    static QList<LabeledEdit*> createPlace(card_layout::Place place, QWidget* parent, QGridLayout* grid);

signals:
    void buttonClicked(int number);

private:
    int number_;
    QLabel* caption_ = nullptr;
    QLineEdit* edit_ = nullptr;
    QToolButton* button_ = nullptr;
};

} // namespace corvane
