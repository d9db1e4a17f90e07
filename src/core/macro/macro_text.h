// Text helpers of the macro language: payloads as lines, the trimming of
// command texts, and the safe reading and writing of external files.
#pragma once

#include <QByteArray>
#include <QString>

namespace corvane::macro {

// The payload read as lines (split at CR LF, CR or LF) and joined with CR LF
// after every line, the last one included.
QByteArray textOf(const QByteArray& payload);

// Bytes of value 32 or less removed from both ends.
QByteArray trimmedText(const QByteArray& text);

enum class FileRead { Read, Unreadable, TooLarge };
// Reads a regular file of at most maxBytes into content. Anything else (a
// missing file, a folder, a device, a pipe) is Unreadable and content stays
// as it was: a pipe would block the run, a device never end.
FileRead readExternalFile(const QString& path, qint64 maxBytes, QByteArray& content);

// Replaces or creates the file atomically. False when it cannot be written.
bool writeExternalFile(const QString& path, const QByteArray& content);

// True when something already lies at path (a dangling link counts).
bool externalFileExists(const QString& path);

} // namespace corvane::macro
