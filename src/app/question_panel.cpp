/*
 * Builds a question panel whose frame, made of the text, the group box and "Ok", is created once,
 * while setQuestion rebuilds the radio items for each question. Each radio's id in the button
 * group is its item index, so selectedItem reads the answer straight from checkedId. "Ok" only
 * emits accepted; the caller then reads selectedItem.
 */
#include "question_panel.h"

#include "dialog_buttons.h"

#include "panel_texts.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace corvane {

QuestionPanel::QuestionPanel(const QString& objectName, QWidget* parent)
    : QWidget(parent), text_(new QLabel(this)), group_(new QGroupBox(QStringLiteral("Выберите действие"), this)),
      groupLayout_(new QVBoxLayout(group_)), buttons_(new QButtonGroup(this)),
      ok_(new QPushButton(QStringLiteral("Ok"), this))
{
    setObjectName(objectName);
    // Panel22 → RadioGroup22: each question panel has its own radio group.
    QString number = objectName;
    // remove drops each "Panel" in the name; a name without one is appended whole.
    number.remove(QStringLiteral("Panel"));
    group_->setObjectName(QStringLiteral("RadioGroup") + number);
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignCenter);
    text_->setMinimumWidth(320);
    QFont bold = text_->font();
    bold.setBold(true);
    text_->setFont(bold);
    QHBoxLayout* buttons = DialogButtons::centredOkRow(ok_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(12);
    layout->addWidget(text_);
    layout->addWidget(group_);
    layout->addLayout(buttons);

    connect(ok_, &QPushButton::clicked, this, &QuestionPanel::accepted);
}

void QuestionPanel::setQuestion(const QString& text, const QStringList& items, int preselected)
{
    text_->setText(displayText(text));
    // The list is copied before the loop because removeButton changes buttons(). Deleting a radio
    // also takes it out of groupLayout_.
    const QList<QAbstractButton*> old = buttons_->buttons();
    for (QAbstractButton* button : old) {
        buttons_->removeButton(button);
        delete button;
    }
    for (int i = 0; i < items.size(); ++i) {
        auto* radio = new QRadioButton(displayText(items[i]), group_);
        // For example "RadioGroup22Item0", "RadioGroup22Item1" and so on.
        radio->setObjectName(QStringLiteral("%1Item%2").arg(group_->objectName()).arg(i));
        buttons_->addButton(radio, i);
        groupLayout_->addWidget(radio);
    }
    // With three items, preselected 5 or -1 checks item 0 and preselected 2 checks item 2. With no
    // items nothing is checked.
    if (!items.isEmpty())
        buttons_->button(preselected >= 0 && preselected < items.size() ? preselected : 0)->setChecked(true);
}

int QuestionPanel::selectedItem() const
{
    // -1 when no button is checked.
    return buttons_->checkedId();
}

QString QuestionPanel::text() const
{
    return text_->text();
}

} // namespace corvane
