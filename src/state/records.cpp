// Every process-wide record of the core, in the order of the layers, with the part that writes it.
// A record added to the core is defined here and reset below, so that no run inherits another's.
#include "state/records.h"

#include <cstdio>

#include "app/airspace_report.h"
#include "app/commands.h"
#include "app/flight_controls.h"
#include "app/flight_day.h"
#include "app/logbook_notice.h"
#include "app/main_dialog.h"
#include "app/position_source.h"
#include "app/position_stream.h"
#include "app/tick_cycle.h"
#include "app/track_file.h"
#include "data/route.h"
#include "data/waypoints.h"
#include "data/zones.h"
#include "layers/next_waypoint.h"
#include "layers/route_layer.h"
#include "platform/platform.h"
#include "sim/aircraft.h"
#include "sim/flight_phase.h"
#include "sim/logbook.h"
#include "view/canvas.h"
#include "view/projection.h"
#include "view/view_state.h"

// sim: the simulation step, the initial state reader and the turn commands; the program entry.
AircraftState aircraft;
int32_t tick_period_ms = 0;
// sim: the flight phase detector and the logbook.
bool airborne = false;
int32_t phase_counter = phase_change_ticks;
Logbook logbook;
// data: each table by its reader, the route by its loader and the leg sequencing.
WaypointTable waypoint_table;
ZoneTable zone_table;
Route route;
// view: the canvas, the view window with its mapping, the projection's last results.
Canvas canvas;
ViewState view;
ViewPoint relative_point;
ViewPoint perspective_point;
// layers: the next-waypoint readout and the route layer.
float next_distance_nm = 0;
ViewPoint corridor_left_end;
ViewPoint corridor_right_end;
// app: the main dialog and the tick cycle, the flight's day, the track file, the position stream, the
// position source and the airspace report.
platform::Surface* dialog_surface = nullptr;
platform::PixelRect sky_rect;
platform::PixelRect ground_rect;
int32_t tick_count = 0;
int64_t flight_day = positions::simulated_flight_day;
Autopilot autopilot;
bool airspace_info_shown = false;
TrackLog track_log;
PositionStream position_stream;
PositionSource position_source;
AirspaceReport airspace_report;
std::string shown_logbook_notice;
std::string named_data_folder;

void reset_records() {
    aircraft = {};
    tick_period_ms = 0;
    airborne = false;
    phase_counter = phase_change_ticks;
    logbook = {};  // its path back to the bare name, in whatever folder the process works
    waypoint_table = {};
    zone_table = {};
    route = {};
    platform::delete_pen(canvas.pen);
    platform::delete_brush(canvas.brush);
    canvas = {};
    view = {};
    relative_point = {};
    perspective_point = {};
    next_distance_nm = 0;
    corridor_left_end = {};
    corridor_right_end = {};
    dialog_surface = nullptr;
    sky_rect = {};
    ground_rect = {};
    tick_count = 0;
    flight_day = positions::simulated_flight_day;
    autopilot = {};
    airspace_info_shown = false;
    if (track_log.file != nullptr) std::fclose(track_log.file);
    track_log = {};
    position_stream = {};
    position_source = {};
    if (airspace_report.file != nullptr && airspace_report.file != stdout) std::fclose(airspace_report.file);
    airspace_report = {};
    shown_logbook_notice.clear();
    named_data_folder.clear();
}
