// Feeds arbitrary bytes to every data file reader: as simul.txt, waypoints.txt, zones.txt and a
// route file in a scratch folder. Built with clang's libFuzzer (-DSIMPC_FUZZ=ON).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "data/initial_state.h"
#include "data/route.h"
#include "data/waypoints.h"
#include "data/zones.h"

namespace platform {

std::optional<std::string> ask_open_file(Window*, std::string_view, std::string_view, std::string_view) {
    return std::string("Bfuzz.txt");
}
void show_message_box(std::string_view, std::string_view) {}
void delete_pen(Pen*) {}
void delete_brush(Brush*) {}

}  // namespace platform

namespace {

void write_file(const char* name, const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(name, "wb");
    std::fwrite(data, 1, size, file);
    std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool in_scratch = [] {
        const auto dir = std::filesystem::temp_directory_path() / "simpc-fuzz";
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
        return true;
    }();
    (void)in_scratch;
    for (const char* name : {initial_state_file_name, waypoint_file_name, zone_file_name, "Bfuzz.txt"}) {
        write_file(name, data, size);
    }
    load_initial_state();
    load_waypoints();
    load_zones();
    route = {};
    load_route(nullptr);
    return 0;
}
