/*
 * Shows a bold centred heading, a wrapped message below it and a centred Ok button in one widget.
 * Callers set the message with setText and listen for accepted, which is emitted when Ok is
 * clicked.
 */
#include "message_panel.h"

#include "dialog_buttons.h"

#include "panel_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {

MessagePanel::MessagePanel(const QString& objectName, const QString& heading, QWidget* parent)
    : QWidget(parent), heading_(new QLabel(heading, this)), text_(new QLabel(this)),
      ok_(new QPushButton(QStringLiteral("Ok"), this))
{
    setObjectName(objectName);
    QFont bold = heading_->font();
    bold.setBold(true);
    heading_->setFont(bold);
    heading_->setAlignment(Qt::AlignCenter);
    // Plain-text format shows any markup in the message literally; the text can be selected with
    // the mouse for copying.
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignCenter);
    text_->setMinimumWidth(320);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QHBoxLayout* buttons = DialogButtons::centredOkRow(ok_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(12);
    layout->addWidget(heading_);
    layout->addWidget(text_, 1);
    layout->addLayout(buttons);

    connect(ok_, &QPushButton::clicked, this, &MessagePanel::accepted);
}

void MessagePanel::setText(const QString& text)
{
    text_->setText(displayText(text));
}

QString MessagePanel::heading() const
{
    return heading_->text();
}

QString MessagePanel::text() const
{
    // Returns the label's current text, which is the result of displayText and not necessarily the
    // exact string passed to setText.
    return text_->text();
}

} // namespace corvane
