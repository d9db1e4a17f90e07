// RunBudget: how much a macro run may read and build before it is stopped.
// Templates include each other, so a short text can ask for an unbounded
// amount of work ("[Y][Y]" nested forty deep); the limits turn that into an
// error message instead of a hang or an exhausted memory. The defaults are far
// beyond any real letter or report.
#pragma once

#include <QtGlobal>

namespace corvane {

struct RunBudget
{
    // Bytes taken from the input over the whole run, references included.
    qint64 maxReadBytes = qint64(1) << 30;
    // Size of one construction's output; also the largest external file read.
    qint64 maxOutputBytes = qint64(256) << 20;
    // Length of a reference being collected (nested references flow into it).
    qint64 maxReferenceBytes = qint64(16) << 20;
    // References followed over the whole run. Each costs an address lookup,
    // far more than a byte, so a template that doubles itself is stopped by
    // this long before it has read its way to the byte limit. A letter to
    // each of 100,000 clients follows a few hundred thousand.
    qint64 maxReferences = qint64(16) << 20;
};

} // namespace corvane
