// The airspace zones near the aircraft, each outline coloured by where the aircraft's altitude
// lies against the zone's limits: blue below, red inside, black above.
#pragma once

void draw_zone_layer();
