// corvane-template: builds a starter catalog from its readable description.
//   corvane-template SRC OUT
// Writes OUT with the default access code; the same description always gives
// the same bytes. Exit status: 0 success, 1 usage error, 2 a description that
// cannot be read or is malformed (the message names its line), or an output
// that cannot be written.
#include "platform/error.h"
#include "storage/template_source.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

namespace {

enum ExitCode { Success = 0, Usage = 1, Failed = 2 };

void printError(const QString& text)
{
    std::fprintf(stderr, "corvane-template: %s\n", text.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 2 || args[0].startsWith(QLatin1Char('-'))) {
        std::fputs("usage: corvane-template SRC OUT\n", stderr);
        return Usage;
    }
    try {
        corvane::TemplateSource::generateFile(args[0], args[1]);
    } catch (const corvane::Error& error) {
        printError(error.message());
        return Failed;
    }
    return Success;
}
