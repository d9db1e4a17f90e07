#include "shell_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QSplitter>
#include <QWidget>

namespace corvane {
namespace {

const QString kGeometry = QStringLiteral("geometry");
const QString kLastFolder = QStringLiteral("dialogs/lastFolder");

QString splitterKey(const QSplitter* splitter)
{
    return QStringLiteral("splitters/") + splitter->objectName();
}

} // namespace

ShellSettings::ShellSettings()
    : settings_(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Corvane"), QStringLiteral("Corvane"))
{}

void ShellSettings::saveWindow(const QWidget* window)
{
    settings_.beginGroup(window->objectName());
    settings_.setValue(kGeometry, window->saveGeometry());
    for (const QSplitter* splitter : window->findChildren<QSplitter*>()) {
        // A splitter without a name could not be found again; one in another
        // window owned by this one is that window's own.
        if (!splitter->objectName().isEmpty() && splitter->window() == window)
            settings_.setValue(splitterKey(splitter), splitter->saveState());
    }
    settings_.endGroup();
    settings_.sync();
}

bool ShellSettings::restoreWindow(QWidget* window) const
{
    settings_.beginGroup(window->objectName());
    const QByteArray geometry = settings_.value(kGeometry).toByteArray();
    // restoreGeometry keeps the window on a screen that is there now.
    const bool restored = !geometry.isEmpty() && window->restoreGeometry(geometry);
    // The splitters get their widths from the window's new size first, so
    // that the restored positions are not spread over the old one.
    if (restored && window->layout())
        window->layout()->activate();
    for (QSplitter* splitter : window->findChildren<QSplitter*>()) {
        const QByteArray state = settings_.value(splitterKey(splitter)).toByteArray();
        if (!splitter->objectName().isEmpty() && splitter->window() == window && !state.isEmpty())
            splitter->restoreState(state);
    }
    settings_.endGroup();
    return restored;
}

QString ShellSettings::lastFolder() const
{
    const QString folder = settings_.value(kLastFolder).toString();
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void ShellSettings::rememberChoice(const QString& path)
{
    if (path.isEmpty())
        return;
    const QFileInfo chosen(path);
    const QString folder = chosen.isDir() ? chosen.absoluteFilePath() : chosen.absolutePath();
    settings_.setValue(kLastFolder, QDir::cleanPath(folder));
    settings_.sync();
}

} // namespace corvane
