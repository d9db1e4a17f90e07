// The control verbs of corvane-cli.
#include "cli_support.h"

namespace corvane::cli {

std::vector<Verb> controlVerbs()
{
    return {};
}

} // namespace corvane::cli
