/*
 * Tests coordinates and wraps longitudes by arithmetic alone, keeping no state.
 */
#include "positions/places.h"

#include <cmath>

namespace positions {

bool is_on_map(double latitude, double longitude) {
    return std::isfinite(latitude) && std::isfinite(longitude) && std::fabs(latitude) <= 90;
}

double within_date_line(double longitude) {
    if (longitude >= -180 && longitude < 180) return longitude;
    double wrapped = std::fmod(longitude + 180, 360);
    // fmod keeps the sign: -190 gives -10, then 350, then 170.
    if (wrapped < 0) wrapped += 360;
    return wrapped - 180;
}

}  // namespace positions
