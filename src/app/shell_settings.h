// ShellSettings: what the windows remember between runs — a window's place
// and size, the positions of its splitters, and the last folder a file
// dialog was used in. Kept in the user's Qt settings (QSettings), never in a
// catalog.
#pragma once

#include <QSettings>
#include <QString>

class QWidget;

namespace corvane {

class ShellSettings
{
public:
    ShellSettings();

    // The window's geometry and the state of every splitter inside it, under
    // the window's object name; splitters are told apart by theirs.
    void saveWindow(const QWidget* window);
    // Puts back what saveWindow kept; a window never saved keeps its own
    // size and place. Returns whether there was anything to restore.
    bool restoreWindow(QWidget* window) const;

    // The folder of the last file or folder chosen in a file dialog, when it
    // still exists; empty otherwise.
    QString lastFolder() const;
    // Remembers the folder of a chosen file, or a chosen folder itself.
    void rememberChoice(const QString& path);

private:
    mutable QSettings settings_;
};

} // namespace corvane
