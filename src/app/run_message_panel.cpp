/*
 * Builds the two message panels of the operations window from shared helpers for the picture and
 * the text. RunMessagePanel holds both pictures in its row and lets setMessage show exactly one,
 * together with the text colour. It emits accepted on "Ok". ConfirmPanel shows a question picture,
 * the text and two buttons, and reports the answer through answered. setQuestion renames the
 * accept button for each question.
 */
#include "run_message_panel.h"

#include "dialog_buttons.h"
#include "panel_texts.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace corvane {
namespace {

// The picture is the current style's standard icon at 48×48. The accessible name gives a screen
// reader a word for a label that shows only an image.
QLabel* picture(const char* name, QStyle::StandardPixmap which, const QString& spoken, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setPixmap(QApplication::style()->standardIcon(which).pixmap(48, 48));
    label->setAccessibleName(spoken);
    label->setAlignment(Qt::AlignTop);
    return label;
}

QLabel* messageText(const char* name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    // Plain text keeps markup-like characters in a message from being interpreted. Mouse selection
    // lets the user copy the message.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setMinimumWidth(320);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

const QString RunMessagePanel::kCaption = QStringLiteral("Сообщение процесса макрогенерации");
const QColor RunMessagePanel::kErrorColor = QColor(0x80, 0x00, 0x00);  // maroon
const QColor RunMessagePanel::kNormalColor = QColor(0x00, 0x00, 0x80); // navy

RunMessagePanel::RunMessagePanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel9"));
    normal_ = picture("Image4", QStyle::SP_MessageBoxInformation, QStringLiteral("Процесс завершен"), this);
    failed_ = picture("Image5", QStyle::SP_MessageBoxCritical, QStringLiteral("Ошибка процесса"), this);
    text_ = messageText("StaticText2", this);
    QFont bold = text_->font();
    bold.setBold(true);
    text_->setFont(bold);
    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("SpeedButton45"));

    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    // Both pictures sit in the same place; setMessage hides one of them.
    row->addWidget(normal_);
    row->addWidget(failed_);
    row->addWidget(text_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(12);
    layout->addLayout(row, 1);
    layout->addLayout(DialogButtons::centredOkRow(ok));
    connect(ok, &QPushButton::clicked, this, &RunMessagePanel::accepted);
    // Starts in the normal state, with an empty navy text and only Image4 visible.
    setMessage(QString(), false);
}

void RunMessagePanel::setMessage(const QString& text, bool isError)
{
    error_ = isError;
    text_->setText(displayText(text));
    QPalette palette = text_->palette();
    // WindowText is the role a QLabel draws its text with.
    palette.setColor(QPalette::WindowText, isError ? kErrorColor : kNormalColor);
    text_->setPalette(palette);
    normal_->setVisible(!isError);
    failed_->setVisible(isError);
}

QString RunMessagePanel::text() const
{
    return text_->text();
}

ConfirmPanel::ConfirmPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("confirmPanel"));
    auto* question = picture("confirmPicture", QStyle::SP_MessageBoxQuestion, QStringLiteral("Вопрос"), this);
    text_ = messageText("confirmText", this);
    // Every question so far offers "Разрешить"; each one names its own.
    accept_ = new QPushButton(QStringLiteral("Разрешить"), this);
    accept_->setObjectName(QStringLiteral("confirmAccept"));
    // The action button never becomes the default when focused, so Enter reaches the default
    // "Отмена".
    accept_->setAutoDefault(false);
    cancel_ = new QPushButton(QStringLiteral("Отмена"), this);
    cancel_->setObjectName(QStringLiteral("confirmCancel"));
    cancel_->setDefault(true);

    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(question);
    row->addWidget(text_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(accept_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(12);
    layout->addLayout(row, 1);
    layout->addLayout(buttons);
    // "Разрешить" sends answered(true); "Отмена" sends answered(false).
    connect(accept_, &QPushButton::clicked, this, [this] { emit answered(true); });
    connect(cancel_, &QPushButton::clicked, this, [this] { emit answered(false); });
}

void ConfirmPanel::setQuestion(const QString& text, const QString& acceptText)
{
    text_->setText(displayText(text));
    // The constructor's caption lasts only until the first question names its own.
    accept_->setText(acceptText);
    // Each new question starts with the focus on "Отмена" rather than on the action.
    cancel_->setFocus();
}

QString ConfirmPanel::text() const
{
    return text_->text();
}

} // namespace corvane
