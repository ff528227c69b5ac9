// The one seam between the search and whoever records or shows it: what the search tells as it
// runs, in the order it finds it.
#pragma once

#include <span>

namespace koravel {

class SearchListener {
public:
    virtual ~SearchListener() = default;

    // Before anything else: a report of an earlier search is to be cleared.
    virtual void searchBegins() = 0;
    // Progress, told only when it is to be shown.
    virtual void passBegins(int passNo) = 0;
    virtual void candidate(int x, int y) = 0;
    virtual void forcedPairing(int x, int y) = 0;
    // Always, last: partners[x - 1] is the partner of x, 0 for none.
    virtual void finalAssignment(std::span<const int> partners) = 0;
};

}  // namespace koravel
