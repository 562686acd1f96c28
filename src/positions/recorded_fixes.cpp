/*
 * Rounds the first fix's time down to a whole second, 0 without fixes.
 */
#include "positions/recorded_fixes.h"

#include <cmath>

namespace positions {

int64_t replay_start_clock(const RecordedFlight& flight) {
    return flight.fixes.empty() ? 0 : static_cast<int64_t>(std::floor(flight.fixes.front().time_s));
}

}  // namespace positions
