/*
 * Keeps a matching of the graph's active vertices and mends it by augmenting paths, shrinking an
 * odd cycle by giving its vertices one base. The two canPair questions set active_; pairActive
 * then drops the couples this breaks and calls augment from vertices left exposed. A failed
 * augment leaves its tree in outer_, parent_ and base_, which obstruction reads, so it must run
 * before the next augment. Inside, a vertex is a number less first.
 */
#include "search/pairing_witness.h"

#include <algorithm>
#include <queue>

namespace koravel {

// The other tables take their size from neighbours_, which must stay declared before them; graph
// is held by reference and has to outlive this object.
PairingWitness::PairingWitness(const SquareSumGraph& graph)
    : graph_(graph),
      neighbours_(static_cast<std::size_t>(graph.size())),
      match_(neighbours_.size(), -1),
      active_(neighbours_.size(), false),
      outer_(neighbours_.size()),
      parent_(neighbours_.size()),
      base_(neighbours_.size()),
      inBlossom_(neighbours_.size()),
      seen_(neighbours_.size())
{
    for (int x = graph.first(); x <= graph.last(); ++x) {
        for (const int partner : graph.partnersOf(x))
            neighbours_[static_cast<std::size_t>(x - graph.first())].push_back(partner - graph.first());
    }
}

bool PairingWitness::allows(int v, int to) const
{
    const auto at = static_cast<std::size_t>(to);
    // Both directions are tested because the search may meet the forbidden edge from either end; v
    // itself is taken to be active.
    return active_[at] && !((v == forbiddenA_ && to == forbiddenB_) || (v == forbiddenB_ && to == forbiddenA_));
}

int PairingWitness::commonBase(int a, int b)
{
    std::fill(seen_.begin(), seen_.end(), false);
    for (;;) {
        a = base_[static_cast<std::size_t>(a)];
        seen_[static_cast<std::size_t>(a)] = true;
        // The root is the tree's only exposed vertex, so the climb from a ends there, and the
        // climb from b meets a marked base there at the latest.
        if (match_[static_cast<std::size_t>(a)] == -1)
            break;
        a = parent_[static_cast<std::size_t>(match_[static_cast<std::size_t>(a)])];
    }
    for (;;) {
        b = base_[static_cast<std::size_t>(b)];
        if (seen_[static_cast<std::size_t>(b)])
            return b;
        b = parent_[static_cast<std::size_t>(match_[static_cast<std::size_t>(b)])];
    }
}

// Turns parents round so that a path can leave by a former inner vertex. With root 0, couples 1-2
// and 3-4, and edges 0-1, 0-3 and 2-4, the call for 2 sets parent_[2] to 4 and the call for 4 sets
// parent_[4] to 2; a path from 1 then runs 1-2-4-3-0.
void PairingWitness::markBlossomPath(int v, int base, int child)
{
    while (base_[static_cast<std::size_t>(v)] != base) {
        const int mate = match_[static_cast<std::size_t>(v)];
        inBlossom_[static_cast<std::size_t>(base_[static_cast<std::size_t>(v)])] = true;
        inBlossom_[static_cast<std::size_t>(base_[static_cast<std::size_t>(mate)])] = true;
        parent_[static_cast<std::size_t>(v)] = child;
        child = mate;
        v = parent_[static_cast<std::size_t>(mate)];
    }
}

bool PairingWitness::augment(int root)
{
    const std::size_t size = neighbours_.size();
    std::fill(outer_.begin(), outer_.end(), false);
    std::fill(parent_.begin(), parent_.end(), -1);
    for (std::size_t v = 0; v < size; ++v)
        base_[v] = static_cast<int>(v);
    outer_[static_cast<std::size_t>(root)] = true;
    std::queue<int> waiting;
    waiting.push(root);
    while (!waiting.empty()) {
        const int v = waiting.front();
        waiting.pop();
        for (const int to : neighbours_[static_cast<std::size_t>(v)]) {
            const auto at = static_cast<std::size_t>(to);
            if (!allows(v, to) || base_[static_cast<std::size_t>(v)] == base_[at]
                || match_[static_cast<std::size_t>(v)] == to)
                continue;
            // A vertex is outer when it is the root or its mate has a parent; an inner one passes
            // both branches by, as it closes no odd cycle.
            if (to == root || (match_[at] != -1 && parent_[static_cast<std::size_t>(match_[at])] != -1)) {
                // An odd cycle: shrunk to one blossom, whose vertices are all outer.
                const int base = commonBase(v, to);
                std::fill(inBlossom_.begin(), inBlossom_.end(), false);
                markBlossomPath(v, base, to);
                markBlossomPath(to, base, v);
                // The marks name old bases, so a blossom shrunk earlier moves along whole. Inner
                // vertices turned outer are queued because their edges have not been followed yet.
                for (std::size_t u = 0; u < size; ++u) {
                    if (!inBlossom_[static_cast<std::size_t>(base_[u])])
                        continue;
                    base_[u] = base;
                    if (!outer_[u]) {
                        outer_[u] = true;
                        waiting.push(static_cast<int>(u));
                    }
                }
            } else if (parent_[at] == -1) {
                parent_[at] = v;
                if (match_[at] == -1) {
                    // An augmenting path from root to this exposed vertex: flip it.
                    for (int end = to; end != -1;) {
                        const int from = parent_[static_cast<std::size_t>(end)];
                        // Read before from gets its new mate; at the root it is -1, which ends the
                        // loop.
                        const int next = match_[static_cast<std::size_t>(from)];
                        match_[static_cast<std::size_t>(end)] = from;
                        match_[static_cast<std::size_t>(from)] = end;
                        end = next;
                    }
                    return true;
                }
                // The vertex just reached is inner and can be left only over its couple, so its
                // mate is queued instead.
                outer_[static_cast<std::size_t>(match_[at])] = true;
                waiting.push(match_[at]);
            }
        }
    }
    return false;
}

// The tree of a failed augment is Hungarian: its outer vertices fall into blossoms of odd size
// with no edge between two of them nor out of the tree, and there is one blossom more than inner
// vertices, through which alone a blossom reaches the rest. The rest, once the inner vertices are
// taken out, falls apart into pieces of its own; those of odd size are groups of the proof too
// (the exposed vertex of a couple that was broken lies in one).
Obstruction PairingWitness::obstruction() const
{
    Obstruction why;
    std::vector<int> groupOfBase(neighbours_.size(), -1);
    std::vector<bool> placed(neighbours_.size(), false);
    for (std::size_t v = 0; v < neighbours_.size(); ++v) {
        const int number = static_cast<int>(v) + graph_.first();
        // Tested before parent_, since an inner vertex drawn into a blossom keeps a parent but
        // belongs to a group.
        if (outer_[v]) {
            int& group = groupOfBase[static_cast<std::size_t>(base_[v])];
            if (group == -1) {
                group = static_cast<int>(why.groups.size());
                why.groups.emplace_back();
            }
            why.groups[static_cast<std::size_t>(group)].push_back(number);
            placed[v] = true;
        } else if (parent_[v] != -1) {
            why.partners.push_back(number);
            placed[v] = true;
        }
    }
    for (std::size_t start = 0; start < neighbours_.size(); ++start) {
        if (placed[start] || !active_[start])
            continue;
        std::vector<int> piece = pieceFrom(static_cast<int>(start), placed);
        if (piece.size() % 2 == 1) {
            std::sort(piece.begin(), piece.end());
            why.groups.push_back(std::move(piece));
        }
    }
    std::sort(why.groups.begin(), why.groups.end());
    return why;
}

// The numbers reachable from start through active vertices not yet placed, which it places.
std::vector<int> PairingWitness::pieceFrom(int start, std::vector<bool>& placed) const
{
    std::vector<int> piece;
    std::vector<int> waiting{start};
    // Marked when queued, so no number enters the piece twice; vertices placed beforehand act as
    // walls between pieces.
    placed[static_cast<std::size_t>(start)] = true;
    while (!waiting.empty()) {
        const int v = waiting.back();
        waiting.pop_back();
        piece.push_back(v + graph_.first());
        for (const int to : neighbours_[static_cast<std::size_t>(v)]) {
            if (!allows(v, to) || placed[static_cast<std::size_t>(to)])
                continue;
            placed[static_cast<std::size_t>(to)] = true;
            waiting.push_back(to);
        }
    }
    return piece;
}

bool PairingWitness::canPairAllBut(const std::vector<bool>& free, int x, int y, Obstruction& why)
{
    const std::size_t size = neighbours_.size();
    for (std::size_t v = 0; v < size; ++v)
        active_[v] = free[v];
    active_[static_cast<std::size_t>(x - graph_.first())] = false;
    active_[static_cast<std::size_t>(y - graph_.first())] = false;
    if (!pairActive()) {
        why = obstruction();
        return false;
    }
    // Storing the couple makes match_ a full pairing of free. If the next question keeps free and
    // x but takes another partner, at most two vertices are left exposed, which one augment can
    // join.
    match_[static_cast<std::size_t>(x - graph_.first())] = y - graph_.first();
    match_[static_cast<std::size_t>(y - graph_.first())] = x - graph_.first();
    return true;
}

bool PairingWitness::canPairAll(const std::vector<bool>& free)
{
    std::copy(free.begin(), free.end(), active_.begin());
    return pairActive();
}

bool PairingWitness::pairActive()
{
    const std::size_t size = neighbours_.size();
    for (std::size_t v = 0; v < size; ++v) {
        // Each end clears itself by looking at active_, so a broken couple is undone on both sides
        // whichever end comes first.
        if (match_[v] != -1 && (!active_[v] || !active_[static_cast<std::size_t>(match_[v])]))
            match_[v] = -1;
    }
    for (std::size_t v = 0; v < size; ++v) {
        // One failure settles it: an exposed vertex without an augmenting path means no pairing of
        // all the active vertices exists. Success never exposes a matched vertex, so one pass is
        // enough.
        if (active_[v] && match_[v] == -1 && !augment(static_cast<int>(v)))
            return false;
    }
    return true;
}

// Another full pairing must lack some couple of this one, so each is dropped and forbidden in
// turn, from its lower end. With couples 0-1 and 2-3 and edges 1-2 and 0-3, dropping 0-1 finds the
// path 0-3-2-1.
bool PairingWitness::hasAnotherPairing(const std::vector<int>& partners)
{
    const std::size_t size = neighbours_.size();
    std::fill(active_.begin(), active_.end(), true);
    bool another = false;
    for (std::size_t v = 0; v < size && !another; ++v) {
        const int mate = partners[v] - graph_.first();
        if (mate < static_cast<int>(v))
            continue;
        // The pairing less this couple, which may not come back: another way to pair its two.
        for (std::size_t u = 0; u < size; ++u)
            match_[u] = partners[u] - graph_.first();
        match_[v] = -1;
        match_[static_cast<std::size_t>(mate)] = -1;
        forbiddenA_ = static_cast<int>(v);
        forbiddenB_ = mate;
        another = augment(static_cast<int>(v));
    }
    // Left set, the edge would stay barred in later questions too.
    forbiddenA_ = forbiddenB_ = -1;
    return another;
}

}  // namespace koravel
