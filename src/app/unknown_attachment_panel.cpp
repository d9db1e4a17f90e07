/*
 * Builds the panel shown for an attachment whose kind has no panel of its own. The
 * unknown-attachment picture and a bold, centred message sit side by side above a single cancel
 * button. The button's click is passed straight on as the cancelRequested signal, so the owner of
 * the panel decides what cancelling does.
 */
#include "unknown_attachment_panel.h"

#include "cards/attachment_window_state.h"
#include "catalog/images.h"
#include "panel_texts.h"
#include "tree_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvane {

UnknownAttachmentPanel::UnknownAttachmentPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel9"));

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("unknownPicture"));
    picture->setPixmap(TreeIcons::icon(image::UnknownAttachment).pixmap(48, 48));
    auto* text = new QLabel(displayText(AttachmentWindowState::kUnknownText), this);
    text->setObjectName(QStringLiteral("StaticText12"));
    // Plain text format keeps the message from ever being read as rich-text markup.
    text->setTextFormat(Qt::PlainText);
    text->setAlignment(Qt::AlignCenter);
    QFont bold = text->font();
    bold.setBold(true);
    text->setFont(bold);
    auto* cancel = new QToolButton(this);
    cancel->setObjectName(QStringLiteral("SpeedButton53"));
    cancel->setText(QStringLiteral("Отмена"));
    cancel->setMinimumWidth(96);

    // Stretches on both sides of each row, and above and below the column, keep the message and
    // the button centred however large the panel is made.
    auto* message = new QHBoxLayout;
    message->addStretch(1);
    message->addWidget(picture);
    message->addSpacing(12);
    message->addWidget(text);
    message->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addLayout(message);
    layout->addSpacing(16);
    layout->addLayout(buttons);
    layout->addStretch(1);

    connect(cancel, &QToolButton::clicked, this, &UnknownAttachmentPanel::cancelRequested);
}

} // namespace corvane
