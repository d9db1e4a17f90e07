// Russian texts for file errors. Qt's own error strings are English and
// would stand in the middle of our Russian messages; these say the same in
// the user's language.
#pragma once

#include <QFileDevice>
#include <QString>

namespace corvane {

// What went wrong with a file, as a short Russian phrase ("нет доступа").
QString fileErrorText(QFileDevice::FileError error);
// The error of file; a file that reports no error of its own is described
// by what is known about the path (missing, a folder, not readable).
QString fileErrorText(const QFileDevice& file);

} // namespace corvane
