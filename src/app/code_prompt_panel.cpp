/*
 * Builds the code prompt: the file name, the masked code field and a red message stacked above Ok
 * and Cancel. prepare fills the labels and empties the field before each showing. Enter or Ok
 * clears the field and passes the typed code on through codeEntered. Cancel only relays cancelled.
 */
#include "code_prompt_panel.h"

#include "dialog_buttons.h"

#include "code_field.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {

CodePromptPanel::CodePromptPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel16"));
    auto* fields = new QGridLayout;
    fields->setVerticalSpacing(4);
    code_ = addCodeField(fields, 0, QStringLiteral("LabeledEdit12"), QStringLiteral("Шифр доступа"), this);
    file_ = new QLabel(this);
    file_->setObjectName(QStringLiteral("codePromptFile"));
    file_->setWordWrap(true);
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("codePromptMessage"));
    message_->setWordWrap(true);
    message_->setStyleSheet(QStringLiteral("color: #c00000;"));

    const DialogButtons dialog =
        DialogButtons::make(this, QStringLiteral("okButton"), QStringLiteral("cancelButton"), false);
    QPushButton* ok = dialog.ok;
    QPushButton* cancel = dialog.cancel;
    QHBoxLayout* buttons = dialog.row;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(16);
    layout->addWidget(file_);
    layout->addLayout(fields);
    layout->addWidget(message_);
    layout->addLayout(buttons);

    connect(code_, &QLineEdit::returnPressed, this, &CodePromptPanel::accept);
    connect(ok, &QPushButton::clicked, this, &CodePromptPanel::accept);
    connect(cancel, &QPushButton::clicked, this, &CodePromptPanel::cancelled);
}

void CodePromptPanel::prepare(const QString& file, const QString& message)
{
    // Only the file's name is shown, and the full path goes in the tool tip; e.g. "/data/shop.cat"
    // shows "Файл: shop.cat".
    file_->setText(file.isEmpty() ? QString() : QStringLiteral("Файл: ") + QFileInfo(file).fileName());
    file_->setToolTip(file);
    file_->setVisible(!file.isEmpty());
    message_->setText(message);
    // An empty message hides the label, so no blank red line takes space.
    message_->setVisible(!message.isEmpty());
    code_->clear();
    code_->setFocus();
}

void CodePromptPanel::accept()
{
    const QString code = code_->text();
    // The field is cleared before emitting, so it is already empty when a receiver reacts, for
    // instance by calling prepare again after a wrong code.
    code_->clear();
    emit codeEntered(code);
}

} // namespace corvane
