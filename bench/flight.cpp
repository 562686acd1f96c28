/*
 * Runs the whole program without a real window, so that a benchmark can time its ticks. The
 * constructor sends the dialog procedure the messages a user's start and Route press would cause,
 * and ticks arrive as timer messages the same way. The program's state is global, so one flight at
 * a time can be in use.
 */
#include "bench/flight.h"

#include "app/main_dialog.h"
#include "app/tick_cycle.h"
#include "data/route.h"
#include "platform/dialog_1001.h"
#include "platform/messages.h"
#include "state/records.h"
#include "support/fake_window_services.h"
#include "surface/raster_surface.h"

namespace fs = std::filesystem;

Flight::Flight(const fs::path& data_folder, const std::string& route_file) {
    // The logbook is appended in the working folder: never in the data folder itself.
    const fs::path scratch = fs::temp_directory_path() / ("simpc-benchmark-" + data_folder.filename().string());
    fs::remove_all(scratch);
    fs::copy(data_folder, scratch, fs::copy_options::recursive);
    fs::current_path(scratch);
    reset_records();
    reset_fake_window();
    surface_ = raster::create_surface(dialog_1001::client_width_px, dialog_1001::client_height_px);
    fake_window.surface = surface_;
    prepare_program_entry();
    main_dialog_proc(nullptr, message::init_dialog, 0, 0);
    fake_window.open_file_answers.push_back(route_file);
    main_dialog_proc(nullptr, message::command, control::route, 0);
    start_ = aircraft;
}

Flight::~Flight() {
    // Cleared first, so that the fake window never holds a destroyed surface.
    fake_window.surface = nullptr;
    raster::destroy_surface(surface_);
}

void Flight::tick_from_start() {
    // The tick moves these globals on, so all three are put back before it.
    tick_count = 0;
    aircraft = start_;
    route.active_entry = 1;
    tick();
}

void Flight::tick() { main_dialog_proc(nullptr, message::timer, tick_timer_id, 0); }
