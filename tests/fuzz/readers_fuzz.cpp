// Feeds arbitrary bytes to every data file reader: as simul.txt, waypoints.txt, zones.txt and a
// route file in the process's scratch folder. Built with clang's libFuzzer (-DSIMPC_FUZZ=ON).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "data/initial_state.h"
#include "data/route.h"
#include "data/waypoints.h"
#include "data/zones.h"
#include "fuzz_scratch.h"
#include "platform/platform.h"

namespace platform {

void show_message_box(std::string_view, std::string_view) {}
void delete_pen(Pen*) {}
void delete_brush(Brush*) {}

}  // namespace platform

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const char* name : {initial_state_file_name, waypoint_file_name, zone_file_name, "Bfuzz.txt"}) {
        write_scratch_file(name, input_text(data, size));
    }
    // The readers read their files from the working folder.
    std::filesystem::current_path(scratch_folder());
    load_initial_state();
    load_waypoints();
    load_zones();
    route = {};
    load_route("Bfuzz.txt");
    std::filesystem::current_path(start_folder());
    return 0;
}
