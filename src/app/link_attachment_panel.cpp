/*
 * Builds the panel's widgets once; after that the panel only reflects an AttachmentWindowState.
 * showState copies the state's prompt, which buttons and whether the preview are visible, and the
 * preview lines. The three buttons only emit signals, and acting on them is left to whatever
 * connects to those signals.
 */
#include "link_attachment_panel.h"

#include "cards/attachment_window_state.h"
#include "tree_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvane {
namespace {

// Text-only buttons with an 80-pixel minimum width, so short captions still give buttons of the
// same size.
QToolButton* textButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setMinimumWidth(80);
    return button;
}

} // namespace

LinkAttachmentPanel::LinkAttachmentPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel3"));

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("linkPicture"));
    // Image number 5 of TreeIcons, taken at 32 pixels for the heading.
    picture->setPixmap(TreeIcons::icon(5).pixmap(32, 32));
    prompt_ = new QLabel(this);
    prompt_->setObjectName(QStringLiteral("StaticText4"));
    // Plain text format shows a prompt literally even if it contains characters that look like
    // markup.
    prompt_->setTextFormat(Qt::PlainText);
    QFont bold = prompt_->font();
    bold.setBold(true);
    prompt_->setFont(bold);
    preview_ = new QPlainTextEdit(this);
    preview_->setObjectName(QStringLiteral("Memo2"));
    preview_->setReadOnly(true);
    preview_->setAccessibleName(QStringLiteral("Связанный элемент"));
    preview_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    create_ = textButton(this, "SpeedButton26", QStringLiteral("Связать"));
    follow_ = textButton(this, "SpeedButton25", QStringLiteral("Перейти"));
    // The cancel button is kept only as a local, since showState never changes it.
    QToolButton* cancel = textButton(this, "SpeedButton27", QStringLiteral("Отмена"));

    auto* heading = new QHBoxLayout;
    heading->addWidget(picture);
    heading->addWidget(prompt_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(create_);
    buttons->addWidget(follow_);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(heading);
    layout->addWidget(preview_, 1);
    layout->addLayout(buttons);

    connect(create_, &QToolButton::clicked, this, &LinkAttachmentPanel::createRequested);
    connect(follow_, &QToolButton::clicked, this, &LinkAttachmentPanel::followRequested);
    connect(cancel, &QToolButton::clicked, this, &LinkAttachmentPanel::cancelRequested);
}

void LinkAttachmentPanel::showState(const AttachmentWindowState& state)
{
    const AttachmentControls& controls = state.controls();
    prompt_->setText(state.prompt());
    create_->setVisible(controls.createLink);
    follow_->setVisible(controls.followLink);
    preview_->setVisible(controls.preview);
    // The preview lines are joined with newlines into one text.
    const QString preview = state.preview().join(QLatin1Char('\n'));
    // The text is replaced only when it differs, so repeated updates with the same preview keep
    // the user's scroll position and selection.
    if (preview_->toPlainText() != preview)
        preview_->setPlainText(preview);
}

} // namespace corvane
