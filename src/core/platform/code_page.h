// The single-byte code page of files written for the user (reports, tables,
// text files): windows-1251. Our own table, so the result never depends on
// which converters the Qt build happens to carry.
#pragma once

#include <QByteArray>
#include <QString>

namespace corvane::codepage {

// Characters the code page lacks become '?'.
QByteArray toWindows1251(const QString& text);
QString fromWindows1251(const QByteArray& bytes);

} // namespace corvane::codepage
