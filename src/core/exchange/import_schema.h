// ImportSchema: which card line each column of an imported table fills — the
// schema tree of the import panel. Field numbers are the card line numbers;
// 0 leaves a column out. The receiving fields are the 58 items of the field
// list (ComboBox1), item index = card line.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace corvane {

class ImportSchema
{
public:
    static constexpr int kNotImported = 0;
    static constexpr int kFieldItemCount = 58;
    // "Дополнительная информация": written into card line 57 and into 58,
    // the visible field of that caption.
    static constexpr int kAdditionalInformation = 57;

    static const QStringList& fieldItems();
    // The item whose text equals text exactly; -1 when there is none.
    static int itemOfText(const QString& text);

    ImportSchema() = default;
    explicit ImportSchema(const QStringList& header);

    const QStringList& header() const { return header_; }
    int columnCount() const { return int(header_.size()); }
    int field(int column) const { return fields_.at(std::size_t(column)); }
    const std::vector<int>& fields() const { return fields_; }
    // Out-of-range fields are taken as 0.
    void setField(int column, int field);
    void setFields(const std::vector<int>& fields);
    // The receiving node's text: the item of the column's field ("<>" for 0).
    QString receivingText(int column) const { return fieldItems().at(field(column)); }

    // The mapping the program proposes: a column whose header equals an item
    // text fills that field; any other column whose header is known from
    // another address book's export or from our own (KnownHeaders) fills the
    // field listed there. When several columns land on one field only the
    // last keeps it, as the import would let the last one win anyway.
    static ImportSchema automatic(const QStringList& header);

    // "column=field,…" of the command line: a column by its header text or
    // by its number from 1, a field by its number or its item text. A comma
    // inside a header stays with it (a part without "=" belongs to the next
    // pair). Columns not named are left out. Throws Error naming what was
    // not found.
    static ImportSchema fromMapText(const QStringList& header, const QString& text);

    bool operator==(const ImportSchema& other) const = default;

private:
    QStringList header_;
    std::vector<int> fields_;
};

} // namespace corvane
