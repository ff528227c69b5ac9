// The other processes of a count spread over several (the ranks of an MPI job): each holds the
// states whose hash falls to it, and every step sends each the outputs that are its own. Every
// rank makes the same calls in the same order, so that they all take the same way through a count.
#pragma once

#include "count/pairing_count.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace koravel {

class CountPeers {
public:
    virtual ~CountPeers() = default;

    virtual unsigned rank() const = 0;
    virtual unsigned ranks() const = 0;

    // Sends outgoing[to][piece] to every other rank and receives theirs to this one into
    // incoming[from][piece], as many pieces from each; false on every rank, with nothing received,
    // where one would receive more than budget bytes.
    virtual bool exchange(const std::vector<std::vector<std::string_view>>& outgoing,
        std::vector<std::vector<std::vector<char>>>& incoming, std::size_t budget)
        = 0;

    // Each bit set where some rank sets it.
    virtual unsigned anyOf(unsigned flags) = 0;
    virtual std::uint64_t largest(std::uint64_t value) = 0;
    virtual PairingCount sum(PairingCount value) = 0;
    // Whether every rank holds the same value.
    virtual bool agree(std::uint64_t value) = 0;

    // Ends every rank at once, where the system has no memory left for this one's part.
    [[noreturn]] virtual void abandon(const std::string& reason) = 0;
};

}  // namespace koravel
