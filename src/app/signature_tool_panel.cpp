/*
 * Builds the signature panel: a plain-text memo under its label, and Ok and Cancel buttons from
 * DialogButtons whose clicks are passed on as the panel's accepted and cancelled signals. The
 * caller fills the memo through prepare before showing the panel and reads the result back through
 * text; the panel neither stores nor inserts anything itself.
 */
#include "signature_tool_panel.h"

#include "dialog_buttons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {

SignatureToolPanel::SignatureToolPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel5"));

    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("Memo3"));
    // Lines are not wrapped, so the only line breaks seen are the ones in the text itself.
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The height fits seven lines of the memo's own font, so the box grows with a larger system
    // font.
    memo_->setMinimumSize(360, memo_->fontMetrics().lineSpacing() * 7);
    auto* label = new QLabel(QStringLiteral("Стандартная подпись, штамп или фраза"), this);
    label->setBuddy(memo_);

    const DialogButtons dialog =
        DialogButtons::make(this, QStringLiteral("SpeedButton10"), QStringLiteral("signatureCancelButton"), false);
    QPushButton* ok = dialog.ok;
    QPushButton* cancel = dialog.cancel;
    QHBoxLayout* buttons = dialog.row;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(4);
    layout->addWidget(label);
    layout->addWidget(memo_, 1);
    layout->addSpacing(6);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &SignatureToolPanel::accepted);
    connect(cancel, &QPushButton::clicked, this, &SignatureToolPanel::cancelled);
}

void SignatureToolPanel::prepare(const QString& signature)
{
    memo_->setPlainText(signature);
    // Focus goes to the memo so the user can edit the text at once.
    memo_->setFocus();
}

QString SignatureToolPanel::text() const
{
    return memo_->toPlainText();
}

} // namespace corvane
