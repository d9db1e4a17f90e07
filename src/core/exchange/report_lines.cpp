#include "report_lines.h"

#include "catalog/tos.h"
#include "control/planned_work.h"

#include <unordered_map>

namespace corvane::report_lines {
namespace {

std::unordered_map<char, ReportKind>& registry()
{
    // Every kind with report lines is listed here.
    static std::unordered_map<char, ReportKind> kinds = {
        {kind::Work, ReportKind{&PlannedWork::reportLines, nullptr, nullptr}},
    };
    return kinds;
}

} // namespace

const ReportKind* find(char kind)
{
    const auto& kinds = registry();
    const auto found = kinds.find(kind);
    return found != kinds.end() && found->second.lines ? &found->second : nullptr;
}

void registerKind(char kind, const ReportKind& entry)
{
    registry()[kind] = entry;
}

} // namespace corvane::report_lines
