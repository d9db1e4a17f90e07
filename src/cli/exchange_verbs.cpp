// The exchange verbs of corvane-cli.
#include "cli_support.h"

namespace corvane::cli {

std::vector<Verb> exchangeVerbs()
{
    return {};
}

} // namespace corvane::cli
