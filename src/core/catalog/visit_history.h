// VisitHistory: the positions (absolute indexes) of the nodes the user
// visited, behind "Пред." and "След.". It records positions, not elements,
// and is not adjusted when the tree changes.
#pragma once

#include <vector>

namespace corvane {

class VisitHistory
{
public:
    // Drops everything after the current entry and appends position.
    void record(int position);
    // Steps back or forward; returns the position to show, or -1.
    int back();
    int forward();

    bool canGoBack() const { return current_ > 0; }
    bool canGoForward() const { return current_ >= 0 && current_ + 1 < int(positions_.size()); }
    int current() const { return current_; }
    int size() const { return int(positions_.size()); }

private:
    std::vector<int> positions_;
    int current_ = -1;
};

} // namespace corvane
