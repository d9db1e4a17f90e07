/*
 * Keeps header-to-fields entries in one JSON object of the form
 * {"schemas":[{"header":[…],"fields":[…]}]}. Each public call loads the whole file. store and
 * forget change the list and save it back through QSaveFile, so the first entry is the one stored
 * most recently.
 */
#include "saved_schemas.h"

#include "platform/error.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace corvane {

namespace {

// A file this large is no schema list of ours.
constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

} // namespace

SavedSchemas::SavedSchemas(const QString& path)
    : path_(path.isEmpty() ? paths::workFolder() + QStringLiteral("import_schemas.json") : path)
{}

std::vector<SavedSchemas::Entry> SavedSchemas::load() const
{
    std::vector<Entry> entries;
    QFile file(path_);
    // A file that is too large, missing or unreadable gives no entries. Damaged JSON parses to an
    // empty object and gives none either.
    if (file.size() > kMaxFileSize || !file.open(QIODevice::ReadOnly))
        return entries;
    const QJsonArray list = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("schemas")).toArray();
    for (const QJsonValue& value : list) {
        const QJsonObject object = value.toObject();
        Entry entry;
        for (const QJsonValue& column : object.value(QStringLiteral("header")).toArray())
            entry.header << column.toString();
        for (const QJsonValue& field : object.value(QStringLiteral("fields")).toArray())
            entry.fields.push_back(field.toInt());
        // Entries with no header, or with a field count different from the column count, are
        // dropped. A field that is not a number reads as 0.
        if (!entry.header.isEmpty() && entry.fields.size() == std::size_t(entry.header.size()))
            entries.push_back(std::move(entry));
    }
    return entries;
}

void SavedSchemas::save(const std::vector<Entry>& entries) const
{
    QJsonArray list;
    for (const Entry& entry : entries) {
        QJsonArray fields;
        for (int field : entry.fields)
            fields.append(field);
        QJsonObject object;
        object[QStringLiteral("header")] = QJsonArray::fromStringList(entry.header);
        object[QStringLiteral("fields")] = fields;
        list.append(object);
    }
    QJsonObject root;
    root[QStringLiteral("schemas")] = list;
    // The folder is made first; if that fails, the open or commit error below reports it.
    QDir().mkpath(QFileInfo(path_).absolutePath());
    const QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Indented);
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Error(QStringLiteral("Не удалось сохранить схему импорта в \"%1\": %2").arg(path_, file.errorString()));
}

std::optional<std::vector<int>> SavedSchemas::find(const QStringList& header) const
{
    for (const Entry& entry : load()) {
        // This is an exact match: the same texts, in the same order and case.
        if (entry.header == header)
            return entry.fields;
    }
    return std::nullopt;
}

void SavedSchemas::store(const QStringList& header, const std::vector<int>& fields)
{
    std::vector<Entry> entries = load();
    std::erase_if(entries, [&](const Entry& entry) { return entry.header == header; });
    // Example: with 100 entries, storing a new header makes 101, and the last one, stored longest
    // ago, is cut off. Storing a header that is already saved only moves it to the front.
    entries.insert(entries.begin(), Entry{header, fields});
    if (entries.size() > std::size_t(kLimit))
        entries.resize(std::size_t(kLimit));
    save(entries);
}

void SavedSchemas::forget(const QStringList& header)
{
    std::vector<Entry> entries = load();
    // The file is written only when something was removed, so forgetting an unknown header never
    // creates the file.
    if (std::erase_if(entries, [&](const Entry& entry) { return entry.header == header; }) > 0)
        save(entries);
}

} // namespace corvane
