// Where the program's folders are: the work folder of the user and the
// installed data (templates, help, diagram pictures).
#pragma once

#include <QString>

namespace corvane::paths {

// The user's work folder, ending in "/CORVANE/".
QString workFolder();
// The checkpoint folder inside the work folder, ending in "/".
QString checkpointFolder();

// An installed data file, e.g. "hlp/index.htm" or "base/sb_1.crvn", looked up
// in CORVANE_DATA_DIR, the system data folders ("corvane/data/…"), beside the
// executable ("../share/corvane/data/…") and in the source tree's data/.
// Returns an empty text when it is nowhere.
QString dataFile(const QString& relative);

// Where dataFile() would look first for a file that does not exist yet.
QString dataFolderCandidates();

// The access code used when the user has set none: the setting
// CORVANE_DEFAULT_CODE, "CRVN" when it is not set or empty.
QString defaultAccessCode();

} // namespace corvane::paths
