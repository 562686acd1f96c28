// The airspace zone table and its reader for zones.txt in the working directory.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

constexpr int32_t max_zone_vertices = 25;
constexpr int32_t max_zones = 200;

// Class letters of a zone; a zone holds the index of its letter, 0 for an unknown letter.
constexpr std::string_view zone_class_letters = "ABCDEFGMNPR";
using ZoneClass = int32_t;

// Slot lengths of the zone's texts.
constexpr size_t zone_name_length = 19;
constexpr size_t zone_text_2_length = 6;
constexpr size_t zone_text_3_length = 19;
constexpr size_t zone_text_4_length = 20;

struct Zone {
    std::array<float, max_zone_vertices> vertex_lat{};  // degrees; the first number of a pair
    std::array<float, max_zone_vertices> vertex_lon{};
    ZoneClass zone_class = 0;
    int32_t vertex_count = 0;
    int32_t lower_limit_ft = 0;
    int32_t upper_limit_ft = 0;
    std::string name;
    std::string text_2;
    std::string text_3;
    std::string text_4;
};

struct ZoneTable {
    std::array<Zone, max_zones> zones;
    int32_t count = 0;
};

extern ZoneTable zone_table;

// Reads zones.txt into the table; a missing file leaves it empty.
void load_zones();

// One line of zones.txt as the reader takes it: nothing for a line that is ignored.
std::optional<Zone> parse_zone_line(std::string_view line);

constexpr const char* zone_file_name = "zones.txt";
