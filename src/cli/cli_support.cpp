#include "cli_support.h"

#include "catalog/session.h"
#include "platform/error.h"

#include <cstdio>

namespace corvane::cli {

QString Arguments::value(const QString& name, const QString& fallback) const
{
    const auto it = values.find(name);
    return it == values.end() || it->isEmpty() ? fallback : it->last();
}

std::optional<Arguments> parseArguments(const QStringList& raw, const Verb& verb)
{
    Arguments args;
    for (int i = 0; i < raw.size(); ++i) {
        const QString& word = raw[i];
        if (word.startsWith(QStringLiteral("--"))) {
            if (verb.flags.contains(word)) {
                args.flags.insert(word);
            } else if (verb.valueOptions.contains(word) && i + 1 < raw.size()) {
                args.values[word].append(raw[++i]);
            } else {
                return std::nullopt;
            }
        } else {
            args.positional << word;
        }
    }
    return args;
}

void printError(const QString& text)
{
    const QByteArray line = "corvane-cli: " + text.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, std::size_t(line.size()), stderr);
}

void printOut(const QByteArray& bytes)
{
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
}

void printOut(const QString& text)
{
    printOut(text.toUtf8());
}

int openCatalog(Session& session, const QString& path, const QString& code)
{
    session.newEmptyCatalog();
    session.setAccessCode(code);
    try {
        if (!session.openCatalogFile(path)) {
            std::fprintf(stderr, "wrong access code\n");
            return WrongCode;
        }
    } catch (const Error& error) {
        printError(error.message());
        return BadFile;
    }
    return Success;
}

} // namespace corvane::cli
