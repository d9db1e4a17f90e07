/*
 * Builds the process panel once and keeps it in step with ProcessAttachment. Typing in Memo6 goes
 * straight to ProcessAttachment::setText. A change signalled by the attachment or by the window
 * state calls refresh, which redraws only while the Process panel is the one shown. filling_ marks
 * redraws so that they are not handed back as edits. "Выполнить!" and "Поиск имени" only emit
 * signals for the window to act on. "Сохранить" calls ok() and reports its Error through the host.
 * "Отмена", reached by button or by Escape, sets the window's ok operation to 0 and closes it.
 */
#include "process_panel.h"

#include "cards/attachment_window_state.h"
#include "macro/process_attachment.h"
#include "platform/error.h"
#include "platform/host.h"
#include "workspace.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {

ProcessPanel::ProcessPanel(Workspace& workspace, QWidget* parent)
    : QWidget(parent), workspace_(workspace), processes_(workspace.processes()), window_(workspace.attachmentWindow())
{
    setObjectName(QStringLiteral("Panel5"));

    auto* title = new QLabel(QStringLiteral("Запуск макрогенератора \"Quillon\""), this);
    title->setObjectName(QStringLiteral("Label10"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    heading_ = new QLabel(this);
    heading_->setObjectName(QStringLiteral("StaticText8"));
    heading_->setTextFormat(Qt::PlainText);
    heading_->setWordWrap(true);

    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("Memo6"));
    // Tab moves the focus out of the memo instead of inserting a tab character.
    text_->setTabChangesFocus(true);
    // Process text is shown unwrapped in a fixed-width font, so each line stays whole and columns
    // line up.
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text_->setAccessibleName(QStringLiteral("Текст процесса"));
    auto* label = new QLabel(ProcessAttachment::kHeading + QLatin1Char(':'), this);
    label->setObjectName(QStringLiteral("Label11"));
    label->setBuddy(text_);

    auto button = [this](const char* name, const QString& caption, const QString& hint) {
        auto* result = new QPushButton(caption, this);
        result->setObjectName(QString::fromLatin1(name));
        result->setToolTip(hint);
        // No button becomes the default when it has the focus, so Enter never clicks one on its
        // own.
        result->setAutoDefault(false);
        return result;
    };
    QPushButton* run = button("SpeedButton34", QStringLiteral("Выполнить!"),
                              QStringLiteral("Сохранить процесс и выполнить текст элемента, затем процесс"));
    QPushButton* save = button("SpeedButton33", QStringLiteral("Сохранить"), QStringLiteral("Сохранить процесс"));
    QPushButton* search = button("SpeedButton36", QStringLiteral("Поиск имени"),
                                 QStringLiteral("Построить адрес элемента, вложения или файла"));
    cancel_ = button("SpeedButton32", QStringLiteral("Отмена"), QStringLiteral("Закрыть без сохранения"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(run);
    buttons->addWidget(search);
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(cancel_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(title);
    layout->addWidget(heading_);
    layout->addWidget(label);
    layout->addWidget(text_, 1);
    layout->addLayout(buttons);

    // refresh's setPlainText also fires textChanged; without the filling_ check the shown text
    // would be handed back to ProcessAttachment as if the user had typed it.
    connect(text_, &QPlainTextEdit::textChanged, this, [this] {
        if (!filling_)
            processes_.setText(text_->toPlainText());
    });
    connect(run, &QPushButton::clicked, this, &ProcessPanel::runRequested);
    connect(search, &QPushButton::clicked, this, &ProcessPanel::nameSearchRequested);
    connect(save, &QPushButton::clicked, this, [this] {
        try {
            // ok() may throw Error; the message goes to the host's error display and the panel
            // stays open with its text.
            processes_.ok();
        } catch (const Error& error) {
            workspace_.session().host().showError(error.message());
        }
    });
    connect(cancel_, &QPushButton::clicked, this, [this] {
        // The ok operation is reset before close, so anything reacting to the close already sees
        // 0.
        window_.setOkOperation(0);
        window_.close();
    });
    // Both sources call the same refresh, and its panel check keeps a hidden panel from being
    // filled.
    connect(&processes_, &ProcessAttachment::changed, this, &ProcessPanel::refresh);
    connect(&window_, &AttachmentWindowState::changed, this, &ProcessPanel::refresh);
    refresh();
}

void ProcessPanel::refresh()
{
    if (window_.panel() != AttachmentPanel::Process)
        return;
    filling_ = true;
    QString heading = processes_.heading();
    // The heading is one wrapped label: "a\r\nb" is shown as "a b".
    heading_->setText(heading.replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
    // Typing is not echoed back: the caret stays where the user left it.
    QString text = processes_.text();
    // QPlainTextEdit holds "\n" line ends. Normalising first lets "a\r\nb" compare equal to the
    // shown "a\nb", so an unchanged text is not set again.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text_->toPlainText() != text)
        text_->setPlainText(text);
    filling_ = false;
}

void ProcessPanel::keyPressEvent(QKeyEvent* event)
{
    // Escape from any field of the panel is "Отмена".
    if (event->key() == Qt::Key_Escape) {
        // click() emits clicked, so Escape runs exactly the cancel handler above.
        cancel_->click();
        return;
    }
    // Any other key goes to the base class.
    QWidget::keyPressEvent(event);
}

} // namespace corvane
