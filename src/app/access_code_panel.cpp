/*
 * Panel for changing the access code: three code fields in a grid, the choice of the protected
 * format with its explanation, and Ok and Cancel. Ok passes the three texts and the check box to
 * Session::changeAccessCode, then shows its verdict by field colour and focus. Only an accepted
 * change clears the fields and emits finished; Cancel emits finished and leaves the fields as they
 * are. prepare resets the colours and rereads the session's state; the constructor runs it once.
 */
#include "access_code_panel.h"

#include "dialog_buttons.h"

#include "catalog/session.h"
#include "code_field.h"
#include "platform/error.h"
#include "platform/host.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {

AccessCodePanel::AccessCodePanel(Session& session, QWidget* parent) : QWidget(parent), session_(session)
{
    setObjectName(QStringLiteral("Panel15"));
    auto* fields = new QGridLayout;
    fields->setVerticalSpacing(4);
    // Rows 2 and 5 get a minimum height of 8 pixels, as gaps before the fields placed at rows 3
    // and 6.
    activeCode_ = addCodeField(fields, 0, QStringLiteral("LabeledEdit9"), QStringLiteral("Активный шифр"), this);
    fields->setRowMinimumHeight(2, 8);
    newCode_ = addCodeField(fields, 3, QStringLiteral("LabeledEdit10"), QStringLiteral("Новый шифр"), this);
    fields->setRowMinimumHeight(5, 8);
    repeatedCode_ =
        addCodeField(fields, 6, QStringLiteral("LabeledEdit11"), QStringLiteral("Новый шифр (повторный ввод)"), this);

    protect_ = new QCheckBox(QStringLiteral("Надёжная защита (не открывается другими программами)"), this);
    protect_->setObjectName(QStringLiteral("protectedFormatCheck"));
    protect_->setAccessibleName(protect_->text());
    auto* explanation = new QLabel(
        QStringLiteral("Обычный шифр скрывает данные только от беглого взгляда: подобрать его к файлу нетрудно, "
                       "поэтому для паспортных данных, адресов и телефонов выберите надёжную защиту, а её код "
                       "запомните: забытый код не восстановит никто."),
        this);
    explanation->setObjectName(QStringLiteral("protectionExplanation"));
    explanation->setWordWrap(true);

    const DialogButtons dialog = DialogButtons::make(this, QStringLiteral("okButton"), QStringLiteral("cancelButton"));
    QPushButton* ok = dialog.ok;
    QPushButton* cancel = dialog.cancel;
    QHBoxLayout* buttons = dialog.row;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(16);
    layout->addLayout(fields);
    layout->addWidget(protect_);
    layout->addWidget(explanation);
    layout->addLayout(buttons);

    for (QLineEdit* field : {activeCode_, newCode_, repeatedCode_})
        connect(field, &QLineEdit::textEdited, this, [field] { setFieldColour(field, Qt::white); });
    connect(ok, &QPushButton::clicked, this, &AccessCodePanel::accept);
    connect(cancel, &QPushButton::clicked, this, &AccessCodePanel::finished);
    prepare();
}

void AccessCodePanel::prepare()
{
    for (QLineEdit* field : {activeCode_, newCode_, repeatedCode_})
        setFieldColour(field, Qt::white);
    // While the default code is in force there is no user code to confirm, so the active code
    // field is disabled.
    activeCode_->setEnabled(!session_.hasDefaultCode());
    // The check box follows the session on every call, which discards a tick left unconfirmed on
    // an earlier showing.
    protect_->setChecked(session_.isProtected());
}

QColor AccessCodePanel::fieldColour(const QLineEdit* field)
{
    return field->palette().color(QPalette::Base);
}

void AccessCodePanel::setFieldColour(QLineEdit* field, const QColor& colour)
{
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, colour);
    // The text is forced to black so that it stays readable on a red background, whatever the
    // palette.
    palette.setColor(QPalette::Text, Qt::black);
    field->setPalette(palette);
}

void AccessCodePanel::accept()
{
    // This starting value is never read: changeAccessCode either assigns the verdict or throws,
    // and a throw returns before the switch.
    Session::CodeChange verdict = Session::CodeChange::Accepted;
    {
        // A protected catalog's code is checked and a new key derived: about
        // half a second each.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The destructor restores the cursor on every way out of this block, including the return
        // inside catch, so the wait cursor is never left in place.
        struct Restore
        {
            ~Restore() { QApplication::restoreOverrideCursor(); }
        } restore;
        try {
            verdict = session_.changeAccessCode(activeCode_->text(), newCode_->text(), repeatedCode_->text(),
                                                protect_->isChecked());
        } catch (const Error& error) {
            // Too little memory for the key: the code in force stays.
            session_.host().showError(error.message());
            // The fields keep their text and colours, so the user can press Ok again.
            return;
        }
    }
    switch (verdict) {
    case Session::CodeChange::ActiveCodeWrong:
        setFieldColour(activeCode_, Qt::red);
        activeCode_->setFocus();
        return;
    case Session::CodeChange::NewCodesDiffer:
        setFieldColour(newCode_, Qt::red);
        setFieldColour(repeatedCode_, Qt::red);
        newCode_->setFocus();
        return;
    case Session::CodeChange::Accepted:
        // Clearing leaves no code behind in the widgets once the session holds it.
        for (QLineEdit* field : {activeCode_, newCode_, repeatedCode_})
            field->clear();
        emit finished();
        return;
    }
}

} // namespace corvane
