#include "desktop_host.h"

#include "operations_window.h"
#include "shell_settings.h"

#include <QClipboard>
#include <QCursor>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

namespace corvane {

void DesktopHost::setWindows(QWidget* mainWindow, OperationsWindow* operations)
{
    mainWindow_ = mainWindow;
    operations_ = operations;
}

QDateTime DesktopHost::now() const
{
    return QDateTime::currentDateTime();
}

std::optional<QPoint> DesktopHost::cursorPosition() const
{
    return QCursor::pos();
}

void DesktopHost::showMessageBox(BoxKind kind, const QString& text)
{
    lastMessageBoxText_ = text;
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    const QString title = QStringLiteral("Corvane");
    switch (kind) {
    case BoxKind::Information:
        QMessageBox::information(mainWindow_, title, text);
        break;
    case BoxKind::Warning:
        QMessageBox::warning(mainWindow_, title, text);
        break;
    case BoxKind::Critical:
        QMessageBox::critical(mainWindow_, title, text);
        break;
    }
}

void DesktopHost::showInformation(const QString& text)
{
    if (operations_)
        operations_->showInformation(text);
    else
        showMessageBox(BoxKind::Information, text);
}

void DesktopHost::showWarning(const QString& text)
{
    if (operations_)
        operations_->showWarning(text);
    else
        showMessageBox(BoxKind::Warning, text);
}

void DesktopHost::showError(const QString& text)
{
    showMessageBox(BoxKind::Critical, text);
}

int DesktopHost::ask(const Question& question)
{
    // Nothing asks before the windows exist; should it, cancel is the safe answer.
    return operations_ ? operations_->ask(question) : -1;
}

QStringList DesktopHost::chooseFilesToOpen(const FileDialogOptions& options)
{
    ShellSettings settings;
    const QString folder = options.directory.isEmpty() ? settings.lastFolder() : options.directory;
    const QStringList chosen = QFileDialog::getOpenFileNames(mainWindow_, options.title, folder, options.filter);
    if (!chosen.isEmpty())
        settings.rememberChoice(chosen.constFirst());
    return chosen;
}

QString DesktopHost::chooseFileToSave(const FileDialogOptions& options)
{
    // A fresh dialog each time, so the file name field starts empty unless a
    // name is proposed. The core asks its own question before it replaces a
    // file.
    QString suffix = options.defaultSuffix;
    if (suffix.startsWith(QLatin1Char('.')))
        suffix.remove(0, 1);
    // A bare name in place of the folder proposes a file name: it is
    // selected in the dialog, with its extension so the user sees the whole
    // name, and the dialog opens in its usual folder.
    QString folder = options.directory;
    QString proposed;
    if (!folder.isEmpty() && !folder.contains(QLatin1Char('/')) && !folder.contains(QLatin1Char('\\'))) {
        proposed = folder;
        folder.clear();
        if (!suffix.isEmpty() && !proposed.endsWith(QLatin1Char('.') + suffix, Qt::CaseInsensitive))
            proposed += QLatin1Char('.') + suffix;
    }
    ShellSettings settings;
    if (folder.isEmpty())
        folder = settings.lastFolder();
    QFileDialog dialog(mainWindow_, options.title, folder, options.filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setDefaultSuffix(suffix);
    if (!proposed.isEmpty())
        dialog.selectFile(proposed);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    const QString chosen = dialog.selectedFiles().constFirst();
    settings.rememberChoice(chosen);
    return chosen;
}

QString DesktopHost::chooseFolder(const QString& title, const QString& directory)
{
    ShellSettings settings;
    const QString chosen =
        QFileDialog::getExistingDirectory(mainWindow_, title, directory.isEmpty() ? settings.lastFolder() : directory);
    if (!chosen.isEmpty())
        settings.rememberChoice(chosen);
    return chosen;
}

void DesktopHost::requestAccessCode()
{
    if (operations_)
        operations_->showCodePrompt();
}

void DesktopHost::openWithShell(const QUrl& url)
{
    // A file or address the shell cannot open is left to the shell.
    QDesktopServices::openUrl(url);
}

QString DesktopHost::clipboardText() const
{
    return QGuiApplication::clipboard()->text();
}

void DesktopHost::setClipboardText(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

void DesktopHost::showRunMessage(const QString& text, bool isError)
{
    lastMessageBoxText_ = text;
    if (operations_) {
        operations_->showRunMessage(text, isError);
        return;
    }
    showMessageBox(isError ? BoxKind::Warning : BoxKind::Information, text);
}

void DesktopHost::showStandardMessage(const QString& text)
{
    showMessageBox(BoxKind::Information, text);
}

const QString DesktopHost::kStopRunText = QStringLiteral("Прервать процесс");

bool DesktopHost::showMacroMessage(const QString& text)
{
    lastMessageBoxText_ = text;
    // Nobody could close a box on the offscreen platform: the run goes on.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return true;
    QMessageBox box(QMessageBox::Information, QStringLiteral("Corvane"), text, QMessageBox::NoButton, mainWindow_);
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    QPushButton* stop = box.addButton(kStopRunText, QMessageBox::RejectRole);
    stop->setAccessibleName(kStopRunText);
    box.setDefaultButton(ok);
    // Escape closes the box as OK does: stopping is a choice of its own.
    box.setEscapeButton(ok);
    box.exec();
    return box.clickedButton() != stop;
}

bool DesktopHost::confirm(const QString& text, const QString& acceptText)
{
    lastMessageBoxText_ = text;
    if (operations_)
        return operations_->confirm(text, acceptText);
    // Nobody could answer a box on the offscreen platform: refused.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return false;
    QMessageBox box(QMessageBox::Question, QStringLiteral("Corvane"), text, QMessageBox::NoButton, mainWindow_);
    QPushButton* accept = box.addButton(acceptText, QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == accept;
}

} // namespace corvane
