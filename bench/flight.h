// A flight for the benchmarks: the program started in a scratch copy of a data folder, its route
// loaded through the Route button, drawing on a software surface of the dialog's size.
#pragma once

#include <filesystem>
#include <string>

#include "platform/platform.h"
#include "sim/aircraft.h"

class Flight {
public:
    Flight(const std::filesystem::path& data_folder, const std::string& route_file);
    ~Flight();
    Flight(const Flight&) = delete;
    Flight& operator=(const Flight&) = delete;

    // A tick from where the flight started, so that every tick draws the same map.
    void tick_from_start();
    // The next tick of the flight.
    void tick();
    platform::Surface* surface() const { return surface_; }

private:
    platform::Surface* surface_ = nullptr;
    AircraftState start_{};
};
