// Every test process gets a home folder of its own, removed at its end, so
// tests running side by side never share a work folder and nothing touches
// the real user's folders.
#pragma once

#include <QStandardPaths>
#include <QTemporaryDir>

namespace corvane::testing {

inline void useOwnHome(QTemporaryDir& home)
{
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/share")).toUtf8());
    QStandardPaths::setTestModeEnabled(true);
}

} // namespace corvane::testing
