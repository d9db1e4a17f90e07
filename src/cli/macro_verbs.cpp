// The macro verbs of corvane-cli.
#include "cli_support.h"

namespace corvane::cli {

std::vector<Verb> macroVerbs()
{
    return {};
}

} // namespace corvane::cli
