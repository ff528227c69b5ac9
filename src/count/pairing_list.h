// Every pairing of a range, one at a time, by backtracking: for --all, where they are few; and
// the partners' tally that a report ends with, where the counter finds it at once.
#pragma once

#include "count/pairing_count.h"

#include <atomic>
#include <functional>
#include <optional>
#include <span>

namespace koravel {

// Gives each pairing of first to last to `found` as it is found, as each number's partner (by
// number less first): the lowest free number is paired with each partner in turn, and a branch
// ends as soon as a free number has no free partner left. False when stop is set first.
bool listPairings(int first, int last, const std::atomic<bool>& stop,
    const std::function<void(std::span<const int> partners)>& found);

// How many pairings first to last has, and in how many the lowest number dances with each
// partner, where the counter finds them at once (up to TalliedNumbersAtMost numbers); nothing
// where not.
inline constexpr int TalliedNumbersAtMost = 64;
std::optional<PartnersOutcome> quickTally(int first, int last);

}  // namespace koravel
