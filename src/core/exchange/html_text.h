// Text for the HTML pages we write: catalog text escaped so that it always
// reads as text (a name like "<script>" never becomes markup), paths in
// links percent-encoded, and the page's bytes in windows-1251 with every
// character the code page lacks written as a numeric character reference,
// so no name turns into question marks.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace corvane::html {

// "&", "<", ">" and "\"" as entities; fit for text and quoted attribute values.
QString escape(const QString& text);
// A relative path for href or src: every byte outside the unreserved set and
// "/" percent-encoded (UTF-8), so spaces, quotes and "#" or "?" in a name
// stay part of the file name.
QString pathReference(const QString& path);
// An address for href: escaped for the attribute; an address whose scheme
// runs script in the browser (javascript:, vbscript:, data:) gives nothing.
QString addressReference(const QString& address);
// A page line in windows-1251; characters outside the code page become
// "&#N;". Control characters other than tab become spaces.
QByteArray pageBytes(const QString& line);

// Appending straight to a page's bytes, without a QString line in between:
// the same bytes pageBytes(line) or pageBytes(escape(text)) give.
void appendPageBytes(QByteArray& out, QStringView line);
void appendEscapedPageBytes(QByteArray& out, QStringView text);
// Appends UTF-8 text escaped as page bytes, as appendEscapedPageBytes does
// for the decoded text. Handles what catalog text nearly always is (ASCII
// and two-byte sequences such as Cyrillic); returns false, having appended
// part of the text, at anything else, which the caller then decodes as a
// whole through QString.
bool appendEscapedUtf8(QByteArray& out, QByteArrayView utf8);
// The same written at o, which has room for kMostBytesPerUtf8Byte bytes per
// byte of utf8: the end of what was written, or nothing at text the byte
// path does not take.
constexpr qsizetype kMostBytesPerUtf8Byte = 6;
char* writeEscapedUtf8(char* o, QByteArrayView utf8);

} // namespace corvane::html
