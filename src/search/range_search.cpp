// The passes of the window's search over any range, guarded where its order alone kept 1 to 18
// sound, and a search tree of choices below them.
#include "range_search.h"

#include <algorithm>
#include <vector>

namespace koravel {
namespace {

constexpr int None = -1;

class RangeSearch {
public:
    RangeSearch(int first, int last, SearchListener& listener, bool showProgress)
        : first_(first),
          last_(last),
          listener_(listener),
          showProgress_(showProgress),
          CandidateCount(size(), 0),
          Partner(size(), None),
          LastCandidate(size(), None)
    {
    }

    void run()
    {
        listener_.searchBegins(first_, last_);
        if (const int lonely = numberWithoutSquarePartner(); lonely != None) {
            listener_.noPairing(lonely);
            return;
        }
        if (explore())
            listener_.finalAssignment(Partner);
        else
            listener_.noPairing(None);
    }

private:
    std::size_t size() const { return static_cast<std::size_t>(last_ - first_ + 1); }
    int& at(std::vector<int>& table, int number) { return table[static_cast<std::size_t>(number - first_)]; }
    bool isFree(int number) const { return Partner[static_cast<std::size_t>(number - first_)] == None; }

    bool canPair(int x, int y) const { return x != y && IsPerfectSquare(x + y) && isFree(x) && isFree(y); }

    int numberWithoutSquarePartner() const
    {
        for (int x = first_; x <= last_; ++x) {
            bool found = false;
            for (int y = first_; y <= last_ && !found; ++y)
                found = y != x && IsPerfectSquare(x + y);
            if (!found)
                return x;
        }
        return None;
    }

    // As the window's enumeration: every free couple, x below y, both ascending.
    void enumerateCandidates()
    {
        for (int x = first_; x < last_; ++x) {
            for (int y = x + 1; y <= last_; ++y) {
                if (!canPair(x, y))
                    continue;
                if (showProgress_)
                    listener_.candidate(x, y);
                ++at(CandidateCount, x);
                ++at(CandidateCount, y);
                at(LastCandidate, x) = y;
                at(LastCandidate, y) = x;
            }
        }
    }

    int freeNumberWithoutCandidate()
    {
        for (int x = first_; x <= last_; ++x) {
            if (isFree(x) && at(CandidateCount, x) == 0)
                return x;
        }
        return None;
    }

    // The window's scan, counts cleared as it goes, with guards that 1 to 18 never needs: a
    // number paired before this pass is passed over (its LastCandidate is old, and clearing
    // through it could hide a forced pairing), and a candidate paired earlier in this scan is not
    // paired again. A free number has a candidate here, so its LastCandidate is of this pass, and
    // a count of 1 at either end names the couple itself.
    bool scanForcedPairings()
    {
        const std::vector<int> pairedBefore = Partner;
        bool MadeForcedPairing = false;
        for (int x = first_; x <= last_; ++x) {
            const int c = at(LastCandidate, x);
            if (c == None || pairedBefore[static_cast<std::size_t>(x - first_)] != None)
                continue;
            if ((at(CandidateCount, x) == 1 || at(CandidateCount, c) == 1) && isFree(x) && isFree(c)) {
                at(Partner, x) = c;
                at(Partner, c) = x;
                if (showProgress_)
                    listener_.forcedPairing(x, c);
                MadeForcedPairing = true;
            }
            at(CandidateCount, x) = 0;
            at(CandidateCount, c) = 0;
        }
        return MadeForcedPairing;
    }

    bool allPaired() const
    {
        for (const int partner : Partner) {
            if (partner == None)
                return false;
        }
        return true;
    }

    std::vector<int> candidatesOf(int number) const
    {
        std::vector<int> candidates;
        for (int y = first_; y <= last_; ++y) {
            if (canPair(number, y))
                candidates.push_back(y);
        }
        return candidates;
    }

    // Passes until every number is paired (true), a free number has no candidate left, or a
    // choice below fails every way (false).
    bool explore()
    {
        for (;;) {
            ++PassNo;
            if (showProgress_)
                listener_.passBegins(PassNo);
            enumerateCandidates();
            if (const int stuck = freeNumberWithoutCandidate(); stuck != None) {
                if (showProgress_)
                    listener_.noCandidateLeft(stuck);
                std::fill(CandidateCount.begin(), CandidateCount.end(), 0);
                return false;
            }
            if (scanForcedPairings())
                continue;
            return allPaired() || choose();
        }
    }

    // The free number with the fewest candidates, the smallest on a tie, with each of them in
    // turn; what a choice changed is put back before the next.
    bool choose()
    {
        int chosen = None;
        std::vector<int> candidates;
        for (int x = first_; x <= last_; ++x) {
            if (!isFree(x))
                continue;
            std::vector<int> mine = candidatesOf(x);
            if (chosen == None || mine.size() < candidates.size()) {
                chosen = x;
                candidates = std::move(mine);
            }
        }
        for (const int partner : candidates) {
            const std::vector<int> partnersBefore = Partner;
            const std::vector<int> lastCandidatesBefore = LastCandidate;
            if (showProgress_)
                listener_.choice(chosen, partner, static_cast<int>(candidates.size()));
            at(Partner, chosen) = partner;
            at(Partner, partner) = chosen;
            if (explore())
                return true;
            Partner = partnersBefore;
            LastCandidate = lastCandidatesBefore;
            if (showProgress_)
                listener_.undo(chosen, partner);
        }
        return false;
    }

    const int first_;
    const int last_;
    SearchListener& listener_;
    const bool showProgress_;
    int PassNo = 0;
    // Indexed by the number less first.
    std::vector<int> CandidateCount;
    std::vector<int> Partner;  // None while unpaired
    std::vector<int> LastCandidate;  // None until a first candidate; kept across passes
};

}  // namespace

bool IsPerfectSquare(int sum)
{
    if (sum < 0)
        return false;
    int root = 0;
    while ((root + 1) * (root + 1) <= sum)
        ++root;
    return root * root == sum;
}

void SearchRange(int first, int last, SearchListener& listener, bool showProgress)
{
    RangeSearch(first, last, listener, showProgress).run();
}

}  // namespace koravel
