// Shared ground of the corvane-cli verbs: the parsed command line, the exit
// codes every verb keeps to, and opening a catalog the way every verb does.
#pragma once

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace corvane {

class Catalog;
class Session;
class TreeNode;

namespace cli {

// Stable for scripts: never renumber.
enum ExitCode { Success = 0, Usage = 1, BadFile = 2, WrongCode = 3, MacroError = 4, NotFound = 5 };

struct Arguments
{
    QStringList positional;
    QMap<QString, QStringList> values; // options with a value, in the order given (repeatable)
    QSet<QString> flags;               // options without a value

    bool has(const QString& name) const { return flags.contains(name) || values.contains(name); }
    // The last value given for the option, or `fallback`.
    QString value(const QString& name, const QString& fallback = {}) const;
    QStringList all(const QString& name) const { return values.value(name); }
};

struct Verb
{
    const char* name;
    const char* usage;       // one line: the arguments after the verb's name
    QStringList valueOptions; // e.g. --code
    QStringList flags;        // e.g. --json
    int (*run)(const Arguments&);
};

// Each family of verbs lives in its own file.
std::vector<Verb> catalogVerbs();
std::vector<Verb> controlVerbs();
std::vector<Verb> macroVerbs();
std::vector<Verb> exchangeVerbs();

std::optional<Arguments> parseArguments(const QStringList& raw, const Verb& verb);

void printError(const QString& text);
void printOut(const QByteArray& bytes);
void printOut(const QString& text);

// The element a command line names: an address "UP:A:B" as the macro
// language writes it (letter case ignored), or the node texts from the root
// down joined by "/". The first match in tree order; nothing when none.
TreeNode* findElement(const Catalog& catalog, const QString& path);

// Reads FILE with CODE (the default code when empty) into `session`;
// prints what went wrong and returns the exit code.
int openCatalog(Session& session, const QString& path, const QString& code);

} // namespace cli
} // namespace corvane
