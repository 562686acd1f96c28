// The field's categories in our letters: CUP waypoint styles as waypoint kinds, OpenAir classes and
// types as zone classes.
#pragma once

#include <string_view>

// The styles of the format that we tell apart; any other number counts as unknown (0).
enum CupStyle : int {
    cup_unknown = 0,
    cup_grass_airfield = 2,
    cup_outlanding = 3,
    cup_gliding_airfield = 4,
    cup_solid_airfield = 5,
    cup_transmitter_mast = 8,
    cup_vor = 9,
    cup_ndb = 10,
    cup_reporting_point = 19,
    cup_paraglider_landing = 21,
    cup_highest_style = 21,
};

// A airfields (styles 2, 4, 5), V VOR (9), N NDB (10), R reporting points (19), O transmitter
// masts (8), E fields to land on that are not airfields (outlandings 3, paraglider landing zones
// 21), U every other point (waypoints, passes, summits, landmarks, unknown).
char kind_letter_for_style(int style);

// The kind letter of an obstacle, which its altitude in feet follows.
constexpr char obstacle_letter = 'O';

// The type (AY) decides first where it is special use: P prohibited (P, GP), R restricted or
// danger (R, Q, ALERT, WARNING), M military (MATZ, MTA, MTR, TRA, TSA, TRAFR), N needing a
// transponder, a radio or a notice (TMZ, RMZ, TRZ, TFR, ADIZ, N); then the ICAO class A to G of
// AC; then AC as the old files wrote it, a type as often as a class (R, Q, P, GP, TMZ ...); then a
// control zone (CTR) without a class is D; anything else (unclassified, W wave windows) is G.
char zone_class_letter(std::string_view class_text, std::string_view type_text);
