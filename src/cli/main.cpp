// corvane-cli: batch use of the catalog core without a window. The verbs
// live in families (catalog_verbs.cpp, control_verbs.cpp, macro_verbs.cpp,
// exchange_verbs.cpp); this file only finds the verb and reports usage.
// Exit status: see cli::ExitCode.
#include "cli_support.h"

#include <QCoreApplication>
#include <cstdio>

using namespace corvane::cli;

namespace {

std::vector<Verb> allVerbs()
{
    std::vector<Verb> verbs;
    for (auto family : {catalogVerbs, controlVerbs, macroVerbs, exchangeVerbs}) {
        std::vector<Verb> more = family();
        verbs.insert(verbs.end(), more.begin(), more.end());
    }
    return verbs;
}

void printUsage(const std::vector<Verb>& verbs)
{
    QByteArray text = "usage:\n";
    for (const Verb& verb : verbs)
        text += QByteArray("  corvane-cli ") + verb.name + ' ' + verb.usage + '\n';
    std::fwrite(text.constData(), 1, std::size_t(text.size()), stderr);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList words = app.arguments().mid(1);
    const std::vector<Verb> verbs = allVerbs();
    if (words.isEmpty()) {
        printUsage(verbs);
        return Usage;
    }
    const QString command = words.takeFirst();
    for (const Verb& verb : verbs) {
        if (command != QLatin1String(verb.name))
            continue;
        const auto args = parseArguments(words, verb);
        const int status = args ? verb.run(*args) : Usage;
        if (status == Usage)
            printUsage(verbs);
        return status;
    }
    printUsage(verbs);
    return Usage;
}
