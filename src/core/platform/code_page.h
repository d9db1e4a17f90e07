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

// The byte of one character in the code page; -1 when the page lacks it.
int windows1251Byte(char32_t c);

} // namespace corvane::codepage
