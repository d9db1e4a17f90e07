/*
 * Keeps one table from attachment kind to the functions that give its report lines, picture and
 * journal. find looks a kind up; registerKind adds or overrides entries while the program runs.
 */
#include "report_lines.h"

#include "catalog/tos.h"
#include "control/associative_attribute.h"
#include "control/electronic_pass.h"
#include "control/planned_work.h"
#include "macro/process_attachment.h"

#include <unordered_map>

namespace corvane::report_lines {
namespace {

QByteArray passPhoto(const Tos& record)
{
    return ElectronicPass::read(record).photo;
}

// Each call reads the whole pass. The journal's CRLF breaks give one list item per line.
QStringList passJournal(const Tos& record)
{
    return ElectronicPass::read(record).journal.split(QStringLiteral("\r\n"));
}

std::unordered_map<char, ReportKind>& registry()
{
    // Every kind with report lines is listed here.
    static std::unordered_map<char, ReportKind> kinds = {
        {kind::Work, ReportKind{&PlannedWork::reportLines, nullptr, nullptr}},
        {kind::Pass, ReportKind{&ElectronicPass::reportLines, &passPhoto, &passJournal}},
        {kind::Attribute, ReportKind{&AssociativeAttribute::reportLines, nullptr, nullptr}},
        {kind::Process, ReportKind{&ProcessAttachment::reportLines, nullptr, nullptr}},
    };
    return kinds;
}

} // namespace

const ReportKind* find(char kind)
{
    const auto& kinds = registry();
    const auto found = kinds.find(kind);
    // An entry whose lines function is null counts as absent, so registering one with null lines
    // hides that kind.
    return found != kinds.end() && found->second.lines ? &found->second : nullptr;
}

void registerKind(char kind, const ReportKind& entry)
{
    registry()[kind] = entry;
}

} // namespace corvane::report_lines
