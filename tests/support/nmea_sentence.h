// An NMEA 0183 sentence as a receiver sends it, for the tests that feed one: "$", the body, "*",
// the checksum of the body as two upper-case hexadecimal digits, CR LF.
#pragma once

#include <cstdio>
#include <string>

inline std::string nmea_sentence(const std::string& body) {
    unsigned checksum = 0;
    for (const char c : body) checksum ^= static_cast<unsigned char>(c);
    char end[8];
    std::snprintf(end, sizeof end, "*%02X\r\n", checksum);
    return "$" + body + end;
}
