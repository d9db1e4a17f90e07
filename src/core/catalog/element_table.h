// ElementTable: the one growable table of element records. Rows are only
// appended; a deleted element stays unreachable until the table is reset.
// Index 0 is never used for a record, so a chain link of 0 ends a chain.
#pragma once

#include "tos.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace corvane {

class ElementTable
{
public:
    using IdSource = std::function<qint64()>;

    // Every new record gets its Id from idSource.
    explicit ElementTable(IdSource idSource);

    // The highest index in use; the table has Count + 1 rows.
    int count() const { return int(rows_.size()) - 1; }
    int lastCreated() const { return lastCreated_; }

    // Appends a fresh record with a new id and returns its index.
    int newElementRecord();
    // The same for a record whose id the caller sets at once (a record read
    // from a stream): no id is made for it. Making one asks the desktop for
    // the mouse position, which a read of a large catalog cannot afford per
    // record.
    int newElementRecordWithId(qint64 id);
    // Room for that many more records, for bulk reads. Grows geometrically,
    // so that many reads in a row stay linear.
    void reserve(std::size_t more)
    {
        const std::size_t needed = rows_.size() + more;
        if (needed > rows_.capacity())
            rows_.reserve(std::max(needed, 2 * rows_.capacity()));
    }
    // Where the next count records will lie once reserved, in bytes: for
    // advice to the system before a bulk read fills them. Valid until the
    // table grows.
    std::pair<void*, qsizetype> roomFor(std::size_t count)
    {
        return {rows_.data() + rows_.size(), qsizetype(std::min(count, rows_.capacity() - rows_.size()) * sizeof(Tos))};
    }
    // Every record of other, in the same rows. Texts and payloads are shared
    // with other until either side changes one.
    void copyRowsFrom(const ElementTable& other)
    {
        rows_ = other.rows_;
        lastCreated_ = other.lastCreated_;
    }
    // Drops every record; the next record created gets index 1.
    void reset();

    Tos& operator[](int index) { return rows_.at(std::size_t(index)); }
    const Tos& operator[](int index) const { return rows_.at(std::size_t(index)); }
    bool isValidIndex(int index) const { return index > 0 && index <= count(); }

    // Visits the records of an element's attachment chain in order.
    template <typename Visitor> void forEachInChain(int element, Visitor&& visit) const
    {
        for (int i = rows_.at(std::size_t(element)).next; i > 0; i = rows_.at(std::size_t(i)).next)
            visit(i);
    }
    std::vector<int> chainOf(int element) const;

private:
    IdSource idSource_;
    std::vector<Tos> rows_;
    int lastCreated_ = 0;
};

} // namespace corvane
