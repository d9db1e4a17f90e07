// SavedSchemas: the import schemas the user adjusted, kept by the table's
// header so that the next table with the same header maps itself. One small
// JSON file in the work folder, replaced atomically; a missing or damaged
// file simply means no saved schemas.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace corvane {

class SavedSchemas
{
public:
    // So many headers are remembered; the ones used longest ago go first.
    static constexpr int kLimit = 100;

    // path empty: "import_schemas.json" in the work folder.
    explicit SavedSchemas(const QString& path = QString());

    const QString& path() const { return path_; }
    // The fields saved for exactly this header (texts, order and count).
    std::optional<std::vector<int>> find(const QStringList& header) const;
    // Saves or replaces the fields for the header, most recent first.
    // Throws Error when the file cannot be written.
    void store(const QStringList& header, const std::vector<int>& fields);
    // Forgets the header, when it was saved.
    void forget(const QStringList& header);

private:
    struct Entry
    {
        QStringList header;
        std::vector<int> fields;
    };
    std::vector<Entry> load() const;
    void save(const std::vector<Entry>& entries) const;

    QString path_;
};

} // namespace corvane
