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

namespace {

// The first node in tree order whose path, its texts from the root down
// joined by separator, is path (upper-cased when the case is to be ignored).
TreeNode* firstAtPath(const Catalog& catalog, const QString& path, QChar separator, bool ignoreCase)
{
    std::vector<QString> prefixes; // the path of the node at each level
    for (TreeNode* n = catalog.tree().first(); n; n = CatalogTree::nextInOrder(n)) {
        const int level = CatalogTree::level(n);
        prefixes.resize(std::size_t(level));
        const QString text = ignoreCase ? n->text().toUpper() : n->text();
        prefixes.push_back(level == 0 ? text : prefixes.back() + separator + text);
        if (prefixes.back() == path)
            return n;
    }
    return nullptr;
}

} // namespace

TreeNode* findElement(const Catalog& catalog, const QString& path)
{
    // The address form compares names as the macro language does, without
    // regard to letter case; names may hold dots here, unlike in a macro.
    if (path.startsWith(QStringLiteral("UP:"), Qt::CaseInsensitive))
        return firstAtPath(catalog, path.mid(3).toUpper(), QLatin1Char(':'), true);
    return firstAtPath(catalog, path, QLatin1Char('/'), false);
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
