// DesktopHost: the Host of the desktop program — questions and messages on
// the operations window, Qt's file dialogs, the system shell, the clipboard,
// the system clock and the mouse pointer.
#pragma once

#include "platform/host.h"

class QWidget;

namespace corvane {

class OperationsWindow;

class DesktopHost : public Host
{
public:
    // Until the windows exist, messages go to plain message boxes.
    void setWindows(QWidget* mainWindow, OperationsWindow* operations);

    QDateTime now() const override;
    std::optional<QPoint> cursorPosition() const override;
    void showInformation(const QString& text) override;
    void showWarning(const QString& text) override;
    void showError(const QString& text) override;
    int ask(const Question& question) override;
    QStringList chooseFilesToOpen(const FileDialogOptions& options) override;
    QString chooseFileToSave(const FileDialogOptions& options) override;
    QString chooseFolder(const QString& title, const QString& directory) override;
    void requestAccessCode() override;
    void openWithShell(const QUrl& url) override;
    QString clipboardText() const override;
    void setClipboardText(const QString& text) override;
    void showRunMessage(const QString& text, bool isError) override;
    void showStandardMessage(const QString& text) override;
    // The second button of a macro's message: "Прервать процесс".
    static const QString kStopRunText;
    bool showMacroMessage(const QString& text) override;
    bool confirm(const QString& text, const QString& acceptText) override;

    // The last text shown in a message box (the error box above all), for
    // the headless tests: on the offscreen platform no box is shown, since
    // nobody could close it.
    const QString& lastMessageBoxText() const { return lastMessageBoxText_; }

private:
    enum class BoxKind { Information, Warning, Critical };
    void showMessageBox(BoxKind kind, const QString& text);

    QWidget* mainWindow_ = nullptr;
    OperationsWindow* operations_ = nullptr;
    QString lastMessageBoxText_;
};

} // namespace corvane
