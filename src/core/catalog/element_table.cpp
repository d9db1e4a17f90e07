/*
 * Keeps element records in a vector whose row 0 is a placeholder, so record indices start at 1 and
 * count() is the size minus one.
 */
#include "element_table.h"

namespace corvane {

ElementTable::ElementTable(IdSource idSource) : idSource_(std::move(idSource))
{
    reset();
}

int ElementTable::newElementRecord()
{
    // Without an id source every new record gets id 0.
    return newElementRecordWithId(idSource_ ? idSource_() : 0);
}

int ElementTable::newElementRecordWithId(qint64 id)
{
    Tos record;
    record.id = id;
    rows_.push_back(std::move(record));
    // After the append count() is the new index: in a fresh table the first record gets 1.
    lastCreated_ = count();
    return lastCreated_;
}

void ElementTable::reset()
{
    rows_.clear();
    rows_.emplace_back();
    lastCreated_ = 0;
}

std::vector<int> ElementTable::chainOf(int element) const
{
    std::vector<int> chain;
    forEachInChain(element, [&](int i) { chain.push_back(i); });
    return chain;
}

} // namespace corvane
