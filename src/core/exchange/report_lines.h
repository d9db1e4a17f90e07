// ReportLines: the one place where an attachment kind hands its lines to
// the HTML reports. Each kind with lines of its own is one entry of the map
// in report_lines.cpp; a kind without an entry adds nothing to a report.
#pragma once

#include <QByteArray>
#include <QStringList>

namespace corvane {

struct Tos;

struct ReportKind
{
    // The lines describing the record (operation 33 of the kind).
    QStringList (*lines)(const Tos& record) = nullptr;
    // A kind that shows a picture beside its lines and a journal below them
    // (electronic passes) gives these too: the picture's bytes (empty for
    // none) and the journal's lines.
    QByteArray (*picture)(const Tos& record) = nullptr;
    QStringList (*journal)(const Tos& record) = nullptr;
};

namespace report_lines {

// The entry of kind; nullptr when the kind has no report lines.
const ReportKind* find(char kind);
// Adds or replaces the entry of kind for the rest of the run (tests, and
// kinds that live outside the core library).
void registerKind(char kind, const ReportKind& entry);

} // namespace report_lines
} // namespace corvane
