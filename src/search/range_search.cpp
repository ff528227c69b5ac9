// The passes of the window's search over any range, guarded where its order alone kept 1 to 18
// sound, walking each number's square partners; below them, where nothing is forced, a choice
// tried only where the rest can still be paired.
#include "search/range_search.h"

#include "search/pairing_witness.h"
#include "search/square_sum_graph.h"

#include <algorithm>
#include <vector>

namespace koravel {
namespace {

constexpr int None = -1;

// Between two passes every CandidateCount is zero: the scan clears the count of each number it
// visits and of that number's last candidate, and every free number with a candidate is visited.
class RangeSearch {
public:
    RangeSearch(int first, int last, SearchListener& listener, bool showProgress)
        : first_(first),
          last_(last),
          graph_(first, last),
          witness_(graph_),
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
        if (!explore()) {
            listener_.noPairing(None);
            return;
        }
        Finding finding;
        finding.tries = tries_;
        // Forced pairings alone leave no other way; after a try, another pairing may hold.
        finding.only = tries_ == 0 || !witness_.hasAnotherPairing(Partner);
        listener_.finalAssignment(Partner, finding);
    }

private:
    std::size_t size() const { return static_cast<std::size_t>(last_ - first_ + 1); }
    int& at(std::vector<int>& table, int number) { return table[static_cast<std::size_t>(number - first_)]; }
    bool isFree(int number) const { return Partner[static_cast<std::size_t>(number - first_)] == None; }

    int numberWithoutSquarePartner() const
    {
        for (int x = first_; x <= last_; ++x) {
            if (graph_.partnersOf(x).empty())
                return x;
        }
        return None;
    }

    // As the window's enumeration: every free couple, x below y, both ascending.
    void enumerateCandidates()
    {
        for (int x = first_; x < last_; ++x) {
            if (!isFree(x))
                continue;
            for (const int y : graph_.partnersOf(x)) {
                if (y < x || !isFree(y))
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
            if (pairedBefore[static_cast<std::size_t>(x - first_)] != None)
                continue;
            const int c = at(LastCandidate, x);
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
        return std::none_of(Partner.begin(), Partner.end(), [](int partner) { return partner == None; });
    }

    std::vector<int> candidatesOf(int number) const
    {
        std::vector<int> candidates;
        for (const int y : graph_.partnersOf(number)) {
            if (isFree(y))
                candidates.push_back(y);
        }
        return candidates;
    }

    // Passes until every number is paired (true), or, where no pairing exists, a free number has
    // no candidate left or every choice is ruled out (false).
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
                return false;
            }
            if (scanForcedPairings())
                continue;
            return allPaired() || choose();
        }
    }

    // The free number with the fewest candidates, the smallest on a tie, with the first of them
    // that leaves the rest a pairing; the others before it are ruled out, each with its reason.
    // Where they are all the others, the couple is forced and no try.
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
        std::vector<bool> free(size());
        for (int x = first_; x <= last_; ++x)
            free[static_cast<std::size_t>(x - first_)] = isFree(x);
        std::size_t ruledOut = 0;
        for (const int partner : candidates) {
            Obstruction why;
            if (!witness_.canPairAllBut(free, chosen, partner, why)) {
                if (showProgress_)
                    listener_.ruledOut(chosen, partner, why);
                ++ruledOut;
                continue;
            }
            const bool forced = ruledOut + 1 == candidates.size();
            if (showProgress_)
                listener_.choice(chosen, partner, static_cast<int>(candidates.size()), forced);
            if (!forced)
                ++tries_;
            at(Partner, chosen) = partner;
            at(Partner, partner) = chosen;
            // The rest can be paired, and forced pairings hold in every pairing, so the passes
            // under the choice end in one.
            return explore();
        }
        return false;
    }

    const int first_;
    const int last_;
    const SquareSumGraph graph_;
    PairingWitness witness_;
    SearchListener& listener_;
    const bool showProgress_;
    int PassNo = 0;
    int tries_ = 0;
    // Indexed by the number less first.
    std::vector<int> CandidateCount;
    std::vector<int> Partner;  // None while unpaired
    std::vector<int> LastCandidate;  // None until a first candidate; kept across passes
};

}  // namespace

void SearchRange(int first, int last, SearchListener& listener, bool showProgress)
{
    RangeSearch(first, last, listener, showProgress).run();
}

}  // namespace koravel
