// The machine-readable outputs of a headless run: a state line after every tick and the tables
// as read from the data files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>


// A JSON string: '"', '\' and every byte below 0x20 or above 0x7E escaped.
std::string json_string(std::string_view text);
// A float that reads back to the same value ("%.9g"); null where JSON has no number for it.
std::string json_float(float value);

void write_state_line(std::FILE* file, int32_t tick);
// The tables' initial state is the aircraft as the dialog initialisation left it, before the first
// tick: remembered then, once a run.
void remember_initial_state();
void write_tables_document(std::FILE* file);
