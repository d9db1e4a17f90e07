/*
 * Builds the note and external link panel of the attachment window and mirrors an
 * AttachmentWindowState into it. The constructor creates the pictures, caption, text box and
 * buttons, and turns each click into a signal. showState sets each control's visibility from the
 * state and puts back the caption and text only where they differ. Text crosses between widget and
 * catalog through catalogText and memoText, so signals carry CR LF line ends while the text box
 * holds LF. The filling_ flag marks a programmatic refill so that it is not reported back as an
 * edit.
 */
#include "note_attachment_panel.h"

#include "cards/attachment_window_state.h"
#include "tree_icons.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvane {
namespace {

// Side in pixels of both kind pictures, used both for the pixmap and for the label's fixed size.
constexpr int kPictureSide = 32;

// Makes a text-only tool button with its object name and caption, at least 72 pixels wide.
QToolButton* textButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setMinimumWidth(72);
    return button;
}

// Makes a fixed-size label showing the TreeIcons image with the given number, rendered at
// kPictureSide on both axes.
QLabel* kindPicture(QWidget* parent, const char* name, int image)
{
    auto* picture = new QLabel(parent);
    picture->setObjectName(QString::fromLatin1(name));
    picture->setPixmap(TreeIcons::icon(image).pixmap(kPictureSide, kPictureSide));
    picture->setFixedSize(kPictureSide, kPictureSide);
    return picture;
}

// Memo3 breaks lines with LF; the catalog keeps CR LF.
QString catalogText(QString text)
{
    return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

// Reverse of catalogText: "a\r\nb" becomes "a\nb" for Memo3, and catalogText turns that back into
// "a\r\nb", so a round trip returns the catalog text unchanged.
QString memoText(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

NoteAttachmentPanel::NoteAttachmentPanel(QWidget* parent) : QWidget(parent)
{
    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("Group2"));
    setObjectName(QStringLiteral("noteAttachmentPanel"));

    // Both pictures are always created; showState sets each one's visibility separately from the
    // state's controls.
    linkPicture_ = kindPicture(group, "Image4", 7);
    notePicture_ = kindPicture(group, "Image5", 8);
    caption_ = new QLabel(group);
    caption_->setObjectName(QStringLiteral("StaticText5"));
    caption_->setTextFormat(Qt::PlainText);
    QFont bold = caption_->font();
    bold.setBold(true);
    caption_->setFont(bold);
    text_ = new QPlainTextEdit(group);
    text_->setObjectName(QStringLiteral("Memo3"));
    text_->setAccessibleName(QStringLiteral("Текст примечания или адрес"));

    ok_ = textButton(group, "SpeedButton20", QStringLiteral("Ok"));
    create_ = textButton(group, "SpeedButton19", QStringLiteral("Связать"));
    follow_ = textButton(group, "SpeedButton22", QStringLiteral("Перейти"));
    browse_ = textButton(group, "SpeedButton12", QStringLiteral("Поиск"));
    QToolButton* cancel = textButton(group, "SpeedButton21", QStringLiteral("Отмена"));
    // Object name, caption and tool for each insertion button. The captions are UTF-8 literals, so
    // they are read with fromUtf8 below.
    const struct
    {
        const char* name;
        const char* caption;
        TextTools::Tool tool;
    } tools[] = {
        {"SpeedButton48", "Дата/время", TextTools::Tool::DateTime},
        {"SpeedButton49", "Калькулятор", TextTools::Tool::Calculator},
        {"SpeedButton50", "Пароль", TextTools::Tool::Password},
    };
    for (const auto& entry : tools) {
        QToolButton* button = textButton(group, entry.name, QString::fromUtf8(entry.caption));
        button->setAutoRaise(true);
        // The tool is copied into the lambda, so each button reports its own entry after the loop
        // ends. The insertion itself is left to the receiver of toolRequested.
        connect(button, &QToolButton::clicked, this, [this, tool = entry.tool] { emit toolRequested(tool); });
        tools_ << button;
    }

    auto* heading = new QHBoxLayout;
    heading->addWidget(linkPicture_);
    heading->addWidget(notePicture_);
    heading->addWidget(caption_, 1);
    auto* toolRow = new QHBoxLayout;
    toolRow->setSpacing(0);
    for (QToolButton* tool : std::as_const(tools_))
        toolRow->addWidget(tool);
    toolRow->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // This is the order on screen, after the stretch that pushes the row to the right.
    for (QToolButton* button : {browse_, create_, follow_, ok_, cancel})
        buttons->addWidget(button);
    auto* column = new QVBoxLayout(group);
    column->addLayout(heading);
    column->addLayout(toolRow);
    column->addWidget(text_, 1);
    column->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(group);

    // setPlainText also fires textChanged. filling_ keeps that refill from being reported as a
    // user edit, and the text goes out in catalog form with CR LF.
    connect(text_, &QPlainTextEdit::textChanged, this, [this] {
        if (!filling_)
            emit textEdited(catalogText(text_->toPlainText()));
    });
    connect(ok_, &QToolButton::clicked, this, &NoteAttachmentPanel::okRequested);
    connect(create_, &QToolButton::clicked, this, &NoteAttachmentPanel::createLinkRequested);
    connect(follow_, &QToolButton::clicked, this, &NoteAttachmentPanel::followRequested);
    connect(browse_, &QToolButton::clicked, this, &NoteAttachmentPanel::browseRequested);
    connect(cancel, &QToolButton::clicked, this, &NoteAttachmentPanel::cancelRequested);
}

void NoteAttachmentPanel::showState(const AttachmentWindowState& state)
{
    const AttachmentControls& controls = state.controls();
    // Every visibility comes straight from the core's AttachmentControls; the panel adds no rule
    // of its own.
    linkPicture_->setVisible(controls.linkPicture);
    notePicture_->setVisible(controls.notePicture);
    ok_->setVisible(controls.noteOk);
    create_->setVisible(controls.createExternalLink);
    follow_->setVisible(controls.followExternalLink);
    browse_->setVisible(controls.browse);
    for (QToolButton* tool : std::as_const(tools_))
        tool->setVisible(controls.insertionTools);

    // A name the user typed stays in the caption until another one is shown.
    if (caption_->text() != state.name())
        caption_->setText(state.caption());
    // Only a text that differs is put back: the caret stays where the user
    // types.
    if (catalogText(text_->toPlainText()) != state.panelText()) {
        filling_ = true;
        text_->setPlainText(memoText(state.panelText()));
        filling_ = false;
    }
}

void NoteAttachmentPanel::nameEdited(const QString& name)
{
    // The caption is set directly. A later showState leaves it alone as long as it still equals
    // the state's name.
    caption_->setText(name);
}

} // namespace corvane
