// ScriptedHost: the Host of the tests. Answers, file names and codes are
// queued in advance; the clock and the mouse position are set by the test;
// messages and shell requests are recorded for the test to check.
#pragma once

#include "platform/host.h"
#include "support/qt_printers.h"

#include <QQueue>

namespace corvane::testing {

class ScriptedHost : public Host
{
public:
    QDateTime clock = QDateTime(QDate(2012, 3, 5), QTime(14, 7, 9));
    std::optional<QPoint> cursor = QPoint(0, 0);

    QQueue<int> answers;             // for ask(); -1 when empty
    QQueue<QStringList> filesToOpen; // for chooseFilesToOpen(); empty = cancel
    QQueue<QString> filesToSave;     // for chooseFileToSave(); empty = cancel
    QQueue<QString> folders;         // for chooseFolder()

    QStringList informations, warnings, errors;
    QList<Question> questions;
    QList<FileDialogOptions> dialogs;
    QList<QUrl> opened;
    int codeRequests = 0;
    QString clipboard;

    // Macro runs: closing messages, message boxes, and the confirmations
    // asked with the answers queued for them (false when none is queued).
    struct RunMessage
    {
        QString text;
        bool isError = false;
    };
    QList<RunMessage> runMessages;
    QStringList standardMessages;
    QStringList confirmations;
    QQueue<bool> confirmAnswers;

    QDateTime now() const override { return clock; }
    // How often the mouse position was asked for: on the desktop every ask
    // is a round trip to the display server.
    mutable int cursorQueries = 0;
    std::optional<QPoint> cursorPosition() const override
    {
        ++cursorQueries;
        return cursor;
    }
    void showInformation(const QString& text) override { informations << text; }
    void showWarning(const QString& text) override { warnings << text; }
    void showError(const QString& text) override { errors << text; }
    int ask(const Question& question) override
    {
        questions << question;
        return answers.isEmpty() ? -1 : answers.dequeue();
    }
    QStringList chooseFilesToOpen(const FileDialogOptions& options) override
    {
        dialogs << options;
        return filesToOpen.isEmpty() ? QStringList() : filesToOpen.dequeue();
    }
    QString chooseFileToSave(const FileDialogOptions& options) override
    {
        dialogs << options;
        return filesToSave.isEmpty() ? QString() : filesToSave.dequeue();
    }
    QString chooseFolder(const QString&, const QString&) override
    {
        return folders.isEmpty() ? QString() : folders.dequeue();
    }
    void requestAccessCode() override { ++codeRequests; }
    void openWithShell(const QUrl& url) override { opened << url; }
    QString clipboardText() const override { return clipboard; }
    void setClipboardText(const QString& text) override { clipboard = text; }
    void showRunMessage(const QString& text, bool isError) override { runMessages.append({text, isError}); }
    void showStandardMessage(const QString& text) override { standardMessages << text; }
    // A macro's message is a standard message; the user stops the run at
    // the stopAtMessage-th of them (from 1; never when 0).
    int stopAtMessage = 0;
    bool showMacroMessage(const QString& text) override
    {
        standardMessages << text;
        return standardMessages.size() != stopAtMessage;
    }
    bool confirm(const QString& text, const QString&) override
    {
        confirmations << text;
        return !confirmAnswers.isEmpty() && confirmAnswers.dequeue();
    }
};

} // namespace corvane::testing
