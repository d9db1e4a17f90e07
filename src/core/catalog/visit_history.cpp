/*
 * Keeps a linear history like a browser's: recording after stepping back drops the forward
 * entries, and back and forward move the cursor and return its position.
 */
#include "visit_history.h"

namespace corvane {

void VisitHistory::record(int position)
{
    if (current_ + 1 < int(positions_.size()))
        positions_.resize(std::size_t(current_ + 1));
    positions_.push_back(position);
    current_ = int(positions_.size()) - 1;
}

int VisitHistory::back()
{
    if (!canGoBack())
        return -1;
    return positions_[std::size_t(--current_)];
}

int VisitHistory::forward()
{
    if (!canGoForward())
        return -1;
    return positions_[std::size_t(++current_)];
}

} // namespace corvane
