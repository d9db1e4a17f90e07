// Host: everything the core needs from the desktop. The desktop shell
// implements it with widgets, the tests with a scripted fake, the command-line
// tool from its options. Nothing in the core touches a window, the clock or
// the clipboard except through this interface.
#pragma once

#include <QDateTime>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace corvane {

// A modal question of the operations window: a text, a radio group of
// items with the first one preselected, and "Ok".
struct Question
{
    QString panel; // the panel's component name, e.g. "Panel22"
    QString text;
    QStringList items;
    int preselected = 0; // the item checked when the panel opens
};

struct FileDialogOptions
{
    QString title;
    QString filter;      // Qt filter syntax, e.g. "Данные Corvane (*.crvn)"
    QString defaultSuffix;
    QString directory;   // start folder, empty for the dialog's own choice
};

class Host
{
public:
    virtual ~Host() = default;

    // The local date and time now; tests set it.
    virtual QDateTime now() const = 0;
    // The mouse pointer's screen position; nothing when it cannot be read.
    virtual std::optional<QPoint> cursorPosition() const = 0;

    virtual void showInformation(const QString& text) = 0;
    virtual void showWarning(const QString& text) = 0;
    // The standard error message box for a command that failed.
    virtual void showError(const QString& text) = 0;

    // Returns the chosen item's number from 0, or -1 when the question was
    // closed without "Ok" (treated as cancel by every caller).
    virtual int ask(const Question& question) = 0;

    // File choices; an empty result means the user cancelled.
    virtual QStringList chooseFilesToOpen(const FileDialogOptions& options) = 0;
    virtual QString chooseFileToSave(const FileDialogOptions& options) = 0;
    virtual QString chooseFolder(const QString& title, const QString& directory) = 0;

    // The code prompt: a catalog file did not open with the current access
    // code. The host asks for a code without blocking and later hands it to
    // the session (Session::retryWithCode).
    virtual void requestAccessCode() = 0;

    // Hand a file or address to the system shell.
    virtual void openWithShell(const QUrl& url) = 0;

    virtual QString clipboardText() const = 0;
    virtual void setClipboardText(const QString& text) = 0;

    // --- macro runs ---------------------------------------------------------
    // The closing message of a macro run; isError gives it the error look.
    virtual void showRunMessage(const QString& text, bool isError)
    {
        if (isError)
            showWarning(text);
        else
            showInformation(text);
    }
    // The platform's standard message box; returns once the user closed it.
    virtual void showStandardMessage(const QString& text) { showInformation(text); }
    // The message a macro shows while it runs (ON:MESSAGE): the standard
    // box, with a second button to stop the run. False when the user chose
    // to stop. A text from someone else can ask for millions of them; this
    // is the user's way out.
    virtual bool showMacroMessage(const QString& text)
    {
        showStandardMessage(text);
        return true;
    }
    // A question with two buttons, acceptText and "Отмена": true only for
    // acceptText. A host that cannot ask refuses.
    virtual bool confirm(const QString& text, const QString& acceptText)
    {
        Q_UNUSED(text);
        Q_UNUSED(acceptText);
        return false;
    }
};

} // namespace corvane
