/*
 * Writes a pairing count in decimal, collecting digits from the lowest up and then reversing them.
 */
#include "search/pairing_total.h"

#include <algorithm>

namespace koravel {

std::string toDecimal(PairingCount count)
{
    std::string digits;
    // The body runs before the test, so a count of 0 gives "0" rather than an empty string.
    do {
        digits += static_cast<char>('0' + static_cast<int>(count % 10));
        count /= 10;
    } while (count != 0);
    std::reverse(digits.begin(), digits.end());
    return digits;
}

}  // namespace koravel
