// CliHost: the Host of the command-line tool. There is nobody to ask: every
// question is cancelled, every message goes to the standard error stream.
#pragma once

#include "platform/host.h"

namespace corvane {

class CliHost : public Host
{
public:
    bool codeRequested() const { return codeRequested_; }
    // --allow-files: a macro run may replace files and start programs.
    void setAllowActions(bool allow) { allowActions_ = allow; }

    QDateTime now() const override;
    std::optional<QPoint> cursorPosition() const override { return std::nullopt; }
    void showInformation(const QString& text) override;
    void showWarning(const QString& text) override;
    void showError(const QString& text) override;
    int ask(const Question&) override { return -1; }
    QStringList chooseFilesToOpen(const FileDialogOptions&) override { return {}; }
    QString chooseFileToSave(const FileDialogOptions&) override { return {}; }
    QString chooseFolder(const QString&, const QString&) override { return {}; }
    void requestAccessCode() override { codeRequested_ = true; }
    void openWithShell(const QUrl&) override {}
    QString clipboardText() const override { return {}; }
    void setClipboardText(const QString&) override {}
    // The verb prints the closing message itself.
    void showRunMessage(const QString&, bool) override {}
    void showStandardMessage(const QString& text) override;
    bool confirm(const QString& text, const QString&) override;

private:
    bool codeRequested_ = false;
    bool allowActions_ = false;
};

} // namespace corvane
