// Whether the numbers still free can all be paired, and if not, why: a pairing of them (a
// perfect matching of their square-sum graph) kept from one question to the next and mended one
// augmenting path at a time (Edmonds' blossom algorithm).
#pragma once

#include "search/search_listener.h"
#include "search/square_sum_graph.h"

#include <vector>

namespace koravel {

class PairingWitness {
public:
    explicit PairingWitness(const SquareSumGraph& graph);

    // Whether the numbers that free marks (by number less first), less x and y, can all be paired
    // into square-sum couples; when they cannot, why holds the groups that prove it.
    bool canPairAllBut(const std::vector<bool>& free, int x, int y, Obstruction& why);
    // Whether the numbers that free marks (by number less first) can all be paired.
    bool canPairAll(const std::vector<bool>& free);
    // Whether the numbers can be paired in another way than partners (each number's partner, by
    // number less first).
    bool hasAnotherPairing(const std::vector<int>& partners);

private:
    // Whether the active vertices can all be paired: what is left of the last pairing holds, and
    // only its broken couples are mended.
    bool pairActive();
    // Pairs the exposed active vertex root by an augmenting path, if there is one.
    bool augment(int root);
    int commonBase(int a, int b);
    void markBlossomPath(int v, int base, int child);
    bool allows(int v, int to) const;
    Obstruction obstruction() const;
    std::vector<int> pieceFrom(int start, std::vector<bool>& placed) const;

    const SquareSumGraph& graph_;
    std::vector<std::vector<int>> neighbours_;  // by index
    std::vector<int> match_;  // -1 while exposed
    std::vector<bool> active_;
    int forbiddenA_ = -1;  // an edge that may not be used, or -1
    int forbiddenB_ = -1;
    // The search tree of the last augment: its outer vertices, each vertex's parent and blossom base.
    std::vector<bool> outer_;
    std::vector<int> parent_;
    std::vector<int> base_;
    std::vector<bool> inBlossom_;
    std::vector<bool> seen_;
};

}  // namespace koravel
