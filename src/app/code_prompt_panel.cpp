#include "code_prompt_panel.h"

#include "dialog_buttons.h"

#include "code_field.h"

#include <QGridLayout>
#include <QHBoxLayout>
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

    const DialogButtons dialog =
        DialogButtons::make(this, QStringLiteral("okButton"), QStringLiteral("cancelButton"), false);
    QPushButton* ok = dialog.ok;
    QPushButton* cancel = dialog.cancel;
    QHBoxLayout* buttons = dialog.row;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(16);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    connect(code_, &QLineEdit::returnPressed, this, &CodePromptPanel::accept);
    connect(ok, &QPushButton::clicked, this, &CodePromptPanel::accept);
    connect(cancel, &QPushButton::clicked, this, &CodePromptPanel::cancelled);
}

void CodePromptPanel::prepare()
{
    code_->clear();
    code_->setFocus();
}

void CodePromptPanel::accept()
{
    const QString code = code_->text();
    code_->clear();
    emit codeEntered(code);
}

} // namespace corvane
