// TemplateSource: the readable description of a starter catalog (a text file
// of indented "ключ: значение" lines, see data/templates/README.md) and the
// catalog built from it. The sixteen template catalogs are generated from such
// descriptions at build time, so they can be read, reviewed and changed as
// text; the generated files are the same byte for byte on every build.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

namespace corvane {

class Session;

class TemplateSource
{
public:
    struct Attachment
    {
        char kind = 0;     // note, external link, link or group inclusion
        QString title;     // a note's or external link's title; the target's name for a link
        QStringList lines; // the note text or the address
        int line = 0;      // where the description names it
    };

    struct Element
    {
        char kind = 0; // group or client
        QString name;
        int line = 0;
        std::map<int, QString> fields; // card fields by number
        QStringList text;              // the additional information
        std::vector<Attachment> attachments;
        std::vector<Element> children;

        bool hasCard() const { return !fields.empty() || !text.isEmpty(); }
    };

    // Checks the whole description, references included. Throws Error
    // naming the source and the line of the first fault.
    static TemplateSource parse(const QByteArray& source, const QString& sourceName);
    static TemplateSource readFile(const QString& path);

    const Element& root() const { return root_; }

    // Replaces the session's catalog by the described one: the root group on
    // the only root node, selected; records in description order.
    void buildInto(Session& session) const;

    // Writes the catalog file of a template with the default access code.
    // Ids and the trailer's stamp come from a clock fixed by the description's
    // content, so equal descriptions give equal files.
    static void generateFile(const QString& sourcePath, const QString& outPath);

private:
    Element root_;
};

} // namespace corvane
