// Recorded flights read from real files of each format: the fixes, the problems told with their
// lines, the dates, the altitude chosen, and the position at a clock between the fixes.
#include "positions/recorded_flight.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "positions/dates.h"
#include "positions/places.h"
#include "support/scratch_dir.h"

namespace {

using positions::FlightFileFormat;
using positions::RecordedFix;
using positions::RecordedFlight;

// POSITIONS_FIXTURES is a macro that has to be defined when the test is compiled; it names the
// folder the files are read from.
std::string fixture(const std::string& name) { return std::string(POSITIONS_FIXTURES) + "/" + name; }

// An ASSERT cannot be used in a function that returns a value, so a failed read is told by EXPECT
// and comes back as an empty flight. A caller must therefore ASSERT the number of fixes before it
// takes the first or the last of them.
RecordedFlight read_fixture(const std::string& name) {
    std::string error;
    // The name is given twice: in the path to open, and alone as what the problems begin with, as
    // in "short.igc:154: ...".
    const std::optional<RecordedFlight> flight = positions::read_recorded_flight_file(fixture(name), name, error);
    EXPECT_TRUE(flight) << error;
    return flight.value_or(RecordedFlight{});
}

// Reads content held in memory in a format the caller states, so nothing is detected here. The
// default name is why the expected messages below begin with "flight:".
RecordedFlight read(std::string_view content, FlightFileFormat format, std::string_view name = "flight") {
    return positions::read_recorded_flight(content, name, format);
}

// The seconds of a time of day.
constexpr double at(int hours, int minutes, double seconds) { return hours * 3600 + minutes * 60 + seconds; }

// Days are counted from 1 January 2000 as day 0, so this is 366 + 365 + 365 + 31 = 1127.
const int64_t first_of_february_2003 = *positions::day_of({2003, 2, 1});

// One file of the same flight, with what its reading must tell, in order, and how far its fixes
// may lie from those of short.igc.
struct ShortFlight {
    const char* file;
    FlightFileFormat format;
    std::vector<std::string> problems;
    double degrees;  // how close the file keeps a position
    double feet;     // and an altitude
};

class ShortFlightTest : public testing::TestWithParam<ShortFlight> {};

// The fixes of the short flight as its IGC file gives them, which the other formats must give too.
const RecordedFlight& short_igc() {
    // Read once, at the first call, and then shared by the cases that run in the same process.
    static const RecordedFlight flight = read_fixture("short.igc");
    return flight;
}

// Each file is checked twice: by itself for its format, day, problems and steps, then fix by fix
// against the IGC reading.
TEST_P(ShortFlightTest, GivesItsFixesAcrossMidnightWithTheBrokenLineAndTheJumpTold) {
    const RecordedFlight flight = read_fixture(GetParam().file);
    // The file reader is given no format, so this is the one it settled on itself.
    EXPECT_EQ(flight.format, GetParam().format);
    // The day is that of the first fix, and it does not change at midnight: later times go on past
    // 24 h instead.
    EXPECT_EQ(flight.day, first_of_february_2003);
    EXPECT_EQ(flight.problems, GetParam().problems);
    EXPECT_TRUE(flight.nothing_to_fly.empty()) << flight.nothing_to_fly;

    // A fix every 2 s from 23:50:02 to 00:04:16 of the next day, but for the 45 of the gap, the
    // broken line and the one that jumps back.
    ASSERT_EQ(flight.fixes.size(), 381u);
    // From 85802 to 86656 are 854 s, which at 2 s a step make 428 fixes; less 45, 1 and 1 they are
    // the 381 asserted above. That assertion also keeps front() and back() from being called on an
    // empty vector.
    EXPECT_EQ(flight.fixes.front().time_s, at(23, 50, 2));
    EXPECT_EQ(flight.fixes.back().time_s, at(24, 4, 16));
    // 23 * 3600 + 50 * 60 + 2 = 85802: the replay's clock starts at the first fix, in seconds of
    // the flight's day.
    EXPECT_EQ(positions::replay_start_clock(flight), 85802);
    // Starts at 1, as each step is taken from the fix before.
    for (size_t i = 1; i < flight.fixes.size(); ++i) {
        const double step = flight.fixes[i].time_s - flight.fixes[i - 1].time_s;
        const double before = flight.fixes[i - 1].time_s;
        // Whole seconds are exact in a double, so the times can be compared with ==. One fix left
        // out after each of these two makes one step of 4 s instead of two of 2 s.
        if (before == at(23, 54, 58) || before == at(24, 0, 58)) {
            EXPECT_EQ(step, 4) << "after " << before;  // the broken line's fix, the jump's
        } else if (before == at(23, 58, 0)) {
            // 92 s are 46 steps of 2 s, so 45 fixes are missing between 23:58:00 and 23:59:32.
            EXPECT_EQ(step, 92);  // the gap
        } else {
            EXPECT_EQ(step, 2) << "after " << before;
        }
    }
    // For short.igc itself this compares the file with its own reading, which is why its
    // tolerances can be 0.
    const std::vector<RecordedFix>& igc = short_igc().fixes;
    ASSERT_EQ(igc.size(), flight.fixes.size());
    for (size_t i = 0; i < igc.size(); ++i) {
        // Times must agree exactly in every format; the tolerances are for positions and
        // altitudes, which the formats round differently.
        EXPECT_EQ(flight.fixes[i].time_s, igc[i].time_s) << "fix " << i;
        EXPECT_NEAR(flight.fixes[i].latitude, igc[i].latitude, GetParam().degrees) << "fix " << i;
        EXPECT_NEAR(flight.fixes[i].longitude, igc[i].longitude, GetParam().degrees) << "fix " << i;
        EXPECT_NEAR(flight.fixes[i].altitude_ft, igc[i].altitude_ft, GetParam().feet) << "fix " << i;
    }
    // Standing at FIELD at 91 m, then up to the circuit's 466 m.
    EXPECT_EQ(flight.fixes.front().latitude, 58.4);
    // A foot is 0.3048 m, so 91 m are about 298.56 ft.
    EXPECT_NEAR(flight.fixes.front().altitude_ft, 91 / 0.3048, 1e-9);
}

// An IGC file keeps a thousandth of a minute and whole metres; the GPX file seven decimals of a
// degree and one of a metre, the NMEA log four decimals of a minute and one of a metre.
constexpr double igc_degrees = 0.5 / 60000;
// Half a metre, the most that rounding to whole metres can shift an altitude, is about 1.64 ft.
constexpr double igc_feet = 0.5 / 0.3048;
// The two files can round the same position in opposite directions, so their largest errors add
// up: about 8.33e-6 of the IGC file and 0.05e-6 of the GPX file. The last term leaves room for the
// arithmetic of doubles.
constexpr double gpx_degrees = igc_degrees + 0.5e-7 + 1e-12;
// Half of the fourth decimal of a minute is 0.00005 / 60 = 0.5 / 600000 of a degree, about
// 0.83e-6, on top of the IGC file's 8.33e-6.
constexpr double nmea_degrees = igc_degrees + 0.5 / 600000 + 1e-12;
// Half of a tenth of a metre is about 0.16 ft, which makes about 1.80 ft with the IGC file's own
// rounding.
constexpr double gpx_or_nmea_feet = igc_feet + 0.05 / 0.3048 + 1e-9;

// The numbers in the expected problems are line numbers, so a change to a fixture that moves its
// lines must be followed here. The converted files have no broken line to tell of, yet must give
// the same 381 fixes.
INSTANTIATE_TEST_SUITE_P(
    Formats, ShortFlightTest,
    testing::Values(
        ShortFlight{"short.igc", FlightFileFormat::igc,
                    {"short.igc:154: a B record that does not read",
                     "short.igc:289: the time goes back: the fix is left out"}, 0, 0},
        ShortFlight{"short.gpx", FlightFileFormat::gpx,
                    {"short.gpx:602: a track point whose position does not read",
                     "short.gpx:1142: the time goes back: the fix is left out"},
                    gpx_degrees, gpx_or_nmea_feet},
        ShortFlight{"short.nmea", FlightFileFormat::nmea,
                    {"short.nmea:449: a checksum that does not match the sentence",
                     "short.nmea:854: the time goes back: the fix is left out"},
                    nmea_degrees, gpx_or_nmea_feet},
        // GPSBabel's conversions of the IGC file, without the lines it cannot take.
        ShortFlight{"short-gpsbabel.gpx", FlightFileFormat::gpx, {}, 1e-9, 1e-9},
        ShortFlight{"short-gpsbabel.nmea", FlightFileFormat::nmea, {}, 0.5 / 60000 + 1e-12, 1e-9}),
    [](const testing::TestParamInfo<ShortFlight>& flight) {
        // GoogleTest takes only letters, digits and underscores in the name of a case, so
        // "short-gpsbabel.gpx" becomes "short_gpsbabel_gpx". Two files whose names differ only in
        // the replaced characters would clash.
        std::string name = flight.param.file;
        // The cast is needed because std::isalnum is undefined for a negative char other than EOF.
        for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

// A fix a second from 34201 to 52200, both included, makes 52200 - 34201 + 1 = 18000 fixes.
TEST(RecordedFlights, TheFiveHourFlightOfALoggerGivesAFixASecondAtItsSatelliteAltitude) {
    const RecordedFlight flight = read_fixture("five_hours.igc");
    EXPECT_EQ(flight.day, *positions::day_of({2003, 6, 14}));
    EXPECT_TRUE(flight.problems.empty());
    ASSERT_EQ(flight.fixes.size(), 18000u);
    EXPECT_EQ(flight.fixes.front().time_s, at(9, 30, 1));
    EXPECT_EQ(flight.fixes.back().time_s, at(14, 30, 0));
    // The GNSS altitude (91 m), not the pressure altitude (53 m).
    EXPECT_NEAR(flight.fixes.front().altitude_ft, 91 / 0.3048, 1e-9);
    // Every tick of a replay falls on a fix: the position is the fix's, exactly.
    const int64_t start = positions::replay_start_clock(flight);
    // Ticks are 4 s apart and fixes 1 s, so tick n falls on fix 4n: tick 1 is at 34205, on
    // fixes[4]. The last tick within 52200 is 4499, at 52197 on fixes[17996], so the index stays
    // within the fixes.
    for (int64_t tick = 1; start + 4 * tick <= 52200; ++tick) {
        const RecordedFix& fix = flight.fixes[static_cast<size_t>(4 * tick)];
        const positions::RecordedPosition position = positions::recorded_position_at(flight, double(start + 4 * tick));
        // Compared exactly, since a clock on a fix must leave no trace of interpolation. ASSERT
        // stops at the first tick that differs instead of telling thousands of them.
        ASSERT_EQ(position.latitude, fix.latitude) << "tick " << tick;
        ASSERT_EQ(position.longitude, fix.longitude) << "tick " << tick;
        ASSERT_EQ(position.altitude_ft, fix.altitude_ft) << "tick " << tick;
    }
}

TEST(RecordedFlights, TheFormatIsToldFromTheContent) {
    // A byte order mark, blanks and an empty line in front must not hide the XML that follows.
    EXPECT_EQ(positions::flight_file_format("\xEF\xBB\xBF  \r\n<?xml version=\"1.0\"?><gpx>"), FlightFileFormat::gpx);
    EXPECT_EQ(positions::flight_file_format("AXXX\r\nHFDTE010203\r\nB1200005824000N01530000EA0010000100\r\n"),
              FlightFileFormat::igc);
    // A log captured from a receiver begins where the capture began, in the middle of a sentence.
    EXPECT_EQ(positions::flight_file_format("A,3,04,05*3D\r\n$GPRMC,120000,A,5824.0,N,01530.0,E,0,0,010203,,*00\r\n"),
              FlightFileFormat::nmea);
    // Content that shows no format counts as IGC, so an empty or unknown file is later told of as
    // an IGC file without B records.
    EXPECT_EQ(positions::flight_file_format(""), FlightFileFormat::igc);
    EXPECT_EQ(positions::flight_file_format("plain text\n"), FlightFileFormat::igc);
}

// Twenty problems are kept word for word and the rest become one line with their number, so a
// badly broken file cannot fill the list without end.
TEST(RecordedFlights, ProblemsBeyondTwentyAreCounted) {
    std::string content = "HFDTE010203\n";
    for (int i = 0; i < 25; ++i) content += "B12000X\n";
    content += "B1200005824000N01530000EA0010000100\nB1200105824000N01530000EA0010000100\n";
    const RecordedFlight flight = read(content, FlightFileFormat::igc, "bad.igc");
    ASSERT_EQ(flight.problems.size(), 21u);
    EXPECT_EQ(flight.problems[0], "bad.igc:2: a B record that does not read");
    EXPECT_EQ(flight.problems[19], "bad.igc:21: a B record that does not read");
    EXPECT_EQ(flight.problems[20], "bad.igc: 5 more problems");
    // Reading goes on after the limit: the two good records at the end still give their fixes.
    EXPECT_EQ(flight.fixes.size(), 2u);
}

// Content in a stated format that gives no flight, and the whole message expected for it.
struct NothingToFly {
    const char* content;
    FlightFileFormat format;
    const char* message;
};

class NothingToFlyTest : public testing::TestWithParam<NothingToFly> {};

// The message is compared whole, with the name of the format and any count of problems in it.
TEST_P(NothingToFlyTest, IsOneMessage) {
    EXPECT_EQ(read(GetParam().content, GetParam().format).nothing_to_fly, GetParam().message);
}

// Where problems were met, the message gives their number and the first of them without the file's
// name, so "2: a B record ..." and not "flight:2: ...". A GPX waypoint is no track point, even
// with a time. In the last case the first fix is in second 12:00:00, so the first tick is at
// 12:00:04, just after the last fix at 12:00:03.9.
INSTANTIATE_TEST_SUITE_P(
    Files, NothingToFlyTest,
    testing::Values(
        NothingToFly{"", FlightFileFormat::igc, "flight: nothing to fly: no B record that reads in this IGC file"},
        NothingToFly{"AXXX\r\nB12\r\n", FlightFileFormat::igc,
                     "flight: nothing to fly: no B record that reads in this IGC file (1 problem, the first: "
                     "2: a B record that does not read)"},
        NothingToFly{"<gpx><wpt lat=\"1\" lon=\"2\"><time>2003-02-01T12:00:00Z</time></wpt>"
                     "<trk><trkseg><trkpt lat=\"1\" lon=\"2\"/></trkseg></trk></gpx>",
                     FlightFileFormat::gpx,
                     "flight: nothing to fly: no track point with a time in this GPX file (1 problem, the first: "
                     "1: a track point without a time)"},
        // GPSBabel writes the fixes of an IGC file as void sentences.
        NothingToFly{"$GPRMC,120000,V,,,,,,,010203,,*32\r\n$GPRMC,120000,V,,,,,,,010203,,*32\r\n",
                     FlightFileFormat::nmea,
                     "flight: nothing to fly: no RMC sentence with a position in this NMEA 0183 log; its 2 RMC "
                     "sentences are of status V, without a fix"},
        NothingToFly{"$GPGGA,120000,5824.000,N,01530.000,E,1,08,1.0,91.0,M,0.0,M,,*4C\r\n", FlightFileFormat::nmea,
                     "flight: nothing to fly: no RMC sentence with a position in this NMEA 0183 log"},
        // One fix, or fixes that end before the first tick 4 s after the first fix's whole second.
        NothingToFly{"B1200005824000N01530000EA0010000100\n", FlightFileFormat::igc,
                     "flight: nothing to fly: the IGC file ends before the first tick, 4 s after its first fix"},
        NothingToFly{"<trkpt lat=\"1\" lon=\"2\"><time>2003-02-01T12:00:00.5Z</time></trkpt>"
                     "<trkpt lat=\"1\" lon=\"2\"><time>2003-02-01T12:00:03.9Z</time></trkpt>",
                     FlightFileFormat::gpx,
                     "flight: nothing to fly: the GPX file ends before the first tick, 4 s after its first fix"}));

// One error string serves all the calls, and the exact comparisons show that each failure replaces
// the text of the one before.
TEST(RecordedFlights, AFileThatIsNotAPlainReadableOneIsOneMessage) {
    ScratchDir dir;
    std::string error;
    EXPECT_FALSE(positions::read_recorded_flight_file((dir.path() / "missing.igc").string(), "missing.igc", error));
    EXPECT_EQ(error, "missing.igc cannot be opened: it is not a plain file that can be read");
    // A folder needs a refusal of its own, as on some systems it can be opened like a file and
    // fails only when read.
    EXPECT_FALSE(positions::read_recorded_flight_file(dir.path().string(), "folder", error));
    EXPECT_EQ(error, "folder cannot be opened: it is not a plain file that can be read");
    // One byte beyond 64 MiB.
    const std::filesystem::path large = dir.path() / "large.igc";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // it is resized.
    std::ofstream(large, std::ios::binary) << "B";
    // Resizing makes the file long without writing 64 MiB from the test; the added bytes read as
    // zeros.
    std::filesystem::resize_file(large, positions::largest_flight_file_bytes + 1);
    EXPECT_FALSE(positions::read_recorded_flight_file(large.string(), "large.igc", error));
    EXPECT_EQ(error, "large.igc is larger than 67108864 bytes");
    // A file that opens but has nothing to fly is a failure of the file reader, with the message
    // as its error. The reader of content returns a flight with the same message in nothing_to_fly
    // instead.
    dir.write("empty.gpx", "<gpx></gpx>\n");
    EXPECT_FALSE(positions::read_recorded_flight_file((dir.path() / "empty.gpx").string(), "empty.gpx", error));
    EXPECT_EQ(error, "empty.gpx: nothing to fly: no track point with a time in this GPX file");
}

// IGC ---------------------------------------------------------------------------------------------

TEST(IgcFiles, AreDatedByEitherFormOfTheirDateRecord) {
    // The two fixes are 10 s apart, enough to reach the first tick at 4 s.
    const std::string fixes = "B1200005824000N01530000EA0010000100\nB1200105824000N01530000EA0010000100\n";
    // The digits are day, month and year: 010203 is 1 February 2003.
    EXPECT_EQ(read("HFDTE010203\n" + fixes, FlightFileFormat::igc).day, first_of_february_2003);
    // What follows the comma is not part of the date.
    EXPECT_EQ(read("HFDTEDATE:010203,01\n" + fixes, FlightFileFormat::igc).day, first_of_february_2003);
    EXPECT_EQ(read("HFDTEDATE:010203\n" + fixes, FlightFileFormat::igc).day, first_of_february_2003);
    EXPECT_EQ(read(fixes, FlightFileFormat::igc).day, 0);  // undated: day 0, 1 January 2000
    // 31 February has the right form but is no day, so the flight stays undated and the record is
    // told as a problem.
    const RecordedFlight bad = read("HFDTE310203\n" + fixes, FlightFileFormat::igc);
    EXPECT_EQ(bad.day, 0);
    EXPECT_EQ(bad.problems, std::vector<std::string>{"flight:1: a date that does not read"});
}

TEST(IgcFiles, AFixMoreThanTwelveHoursEarlierIsOnTheNextDay) {
    const RecordedFlight flight = read(
        "B2359585824000N01530000EA0010000100\n"
        "B0000025824000N01530000EA0010000100\n"   // after midnight
        "B0000015824000N01530000EA0010000100\n"   // a second back: told and left out
        "B0000025824000N01530000EA0010000100\n"   // the same time again: left out
        "B1200025824000N01530000EA0010000100\n"   // exactly 12 h on
        "B0000025824000N01530000EA0010000100\n"   // exactly 12 h back: not more, so told
        "B0000015824000N01530000EA0010000100\n",  // more than 12 h back: the day after
        FlightFileFormat::igc);
    std::vector<double> times;
    for (const RecordedFix& fix : flight.fixes) times.push_back(fix.time_s);
    // From 86398 s the second record's 2 s lie 86396 s back, more than 43200, so a day is added:
    // 86402. The last record's 1 s lies 43201 s before the 12:00:02 of the second day, so it goes
    // to the third day, at 172801.
    EXPECT_EQ(times, (std::vector<double>{at(23, 59, 58), at(24, 0, 2), at(36, 0, 2), at(48, 0, 1)}));
    EXPECT_EQ(flight.problems, (std::vector<std::string>{"flight:3: the time goes back: the fix is left out",
                                                         "flight:6: the time goes back: the fix is left out"}));
}

// Which altitude is used is settled for the whole file, not fix by fix. In a B record the five
// places after A or V are the pressure altitude and the next five the satellite one.
TEST(IgcFiles, TakeTheSatelliteAltitudeWhereTheFileHasIt) {
    // Satellite altitudes: a fix of validity V has none and keeps the one before.
    const RecordedFlight gnss = read(
        "B1200005824000N01530000EA0010000200\n"
        "B1200015824000N01530000EV0011000000\n"
        "B1200025824000N01530000EA-001200000\n"
        "B1200035824000N01530000EA00100-0012\n",
        FlightFileFormat::igc);
    ASSERT_EQ(gnss.fixes.size(), 4u);
    EXPECT_EQ(gnss.fixes[0].altitude_ft, 200 / 0.3048);
    // Neither the 0 of its satellite field nor the 110 m of its pressure field is taken.
    EXPECT_EQ(gnss.fixes[1].altitude_ft, 200 / 0.3048);
    // In a file that has satellite altitudes, a 0 in a valid fix is a real altitude of 0.
    EXPECT_EQ(gnss.fixes[2].altitude_ft, 0);
    EXPECT_EQ(gnss.fixes[3].altitude_ft, -12 / 0.3048);
    // A logger without a satellite altitude writes 00000: the pressure altitude, of every fix.
    const RecordedFlight pressure = read(
        "B1200005824000N01530000EA0010000000\n"
        "B1200015824000N01530000EV-001200000\n",
        FlightFileFormat::igc);
    ASSERT_EQ(pressure.fixes.size(), 2u);
    EXPECT_EQ(pressure.fixes[0].altitude_ft, 100 / 0.3048);
    // Validity V matters to the satellite altitude alone: this fix has its own pressure altitude
    // and does not keep the 100 m before it.
    EXPECT_EQ(pressure.fixes[1].altitude_ft, -12 / 0.3048);
}

TEST(IgcFiles, AB_RecordReadsOnlyWhole) {
    const RecordedFlight flight = read(
        "B1200005824000N01530000EA0010000100\n"
        "B1200015824000N01530000EA00100001\n"     // cut short
        "B1200025860000N01530000EA0010000100\n"   // 60 minutes
        "B1200039100000N01530000EA0010000100\n"   // beyond the pole
        "B1200045824000X01530000EA0010000100\n"   // no hemisphere
        "B1260055824000N01530000EA0010000100\n"   // 60 minutes past the hour
        "B1200065824000N18000001EA0010000100\n"   // beyond the date line
        "B1200075824000N01530000EX0010000100\n"   // neither A nor V
        "B1200089000000S18000000WA0010000100FXA123\r\n"  // the south pole, the date line, an extension
        "C1200095824000N01530000ETURN\n",         // other records are passed over
        FlightFileFormat::igc);
    ASSERT_EQ(flight.fixes.size(), 2u);
    EXPECT_EQ(flight.fixes[1].latitude, -90);
    // From 15.5 it is 164.5 degrees to 180 but 195.5 to -180, so the same meridian is written as
    // 180.
    EXPECT_EQ(flight.fixes[1].longitude, 180);  // 180 W, the shorter way from 15.5 E
    EXPECT_EQ(flight.problems.size(), 7u);
}

// GPX ---------------------------------------------------------------------------------------------

TEST(GpxFiles, AreReadWhateverTheLinesAndTheAttributesLookLike) {
    // Every point on one line of more than 2 MiB, with the attributes in either order and quoting,
    // a namespace prefix, comments and CDATA among them.
    std::string content = "<?xml version='1.0'?><gpx:gpx xmlns:gpx=\"http://www.topografix.com/GPX/1/1\">";
    content += "<!-- <trkpt lat='9' lon='9'><time>2003-02-01T00:00:00Z</time></trkpt> -->";
    content += "<![CDATA[<trkpt lat='9' lon='9'><time>2003-02-01T00:00:00Z</time></trkpt>]]>";
    int points = 0;
    // Each point takes more than 100 bytes, so 2 MiB hold fewer than 21000 of them and the times,
    // a second apart, stay within one day.
    for (int second = 0; content.size() < (size_t{2} << 20); ++second, ++points) {
        char point[200];
        // Both forms take the same five numbers in the same order, so a change to one must be made
        // to the other. The odd points carry a second time, "x", inside their extensions, which
        // must not be read as the point's own.
        std::snprintf(point, sizeof point,
                      second % 2 == 0 ? "<gpx:trkpt lat=\"58.%06d\" lon='15.5'><gpx:ele>%d.5</gpx:ele>"
                                        "<gpx:time>2003-02-01T%02d:%02d:%02dZ</gpx:time></gpx:trkpt>"
                                      : "<trkpt  lon = \"15.5\"  lat='58.%06d' ><ele> %d.5 </ele>"
                                        "<time>2003-02-01T%02d:%02d:%02dZ</time><extensions><time>x</time>"
                                        "</extensions></trkpt>",
                      second, second % 1000, second / 3600 % 24, second / 60 % 60, second % 60);
        content += point;
    }
    content += "</gpx:gpx>";
    const RecordedFlight flight = read(content, FlightFileFormat::gpx);
    // The message is evaluated only if the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(flight.problems.empty()) << flight.problems.front();
    ASSERT_EQ(flight.fixes.size(), size_t(std::min(points, 86400)));
    // Point 1 has the odd form: longitude first, blanks around the equals sign and around the
    // altitude.
    EXPECT_EQ(flight.fixes[1].latitude, 58.000001);
    EXPECT_EQ(flight.fixes[1].altitude_ft, 1.5 / 0.3048);
    EXPECT_EQ(flight.fixes[1].time_s, 1);
}

TEST(GpxFiles, TimesKeepTheirFractionsAndTheirZones) {
    const RecordedFlight flight = read(
        "<trkpt lat='1' lon='2'><time>2003-02-01T23:59:59.25Z</time></trkpt>\n"
        "<trkpt lat='1' lon='2'><time>2003-02-02T01:00:00.5+01:00</time></trkpt>\n"  // 00:00:00.5 UTC
        "<trkpt lat='1' lon='2'><time>2003-02-01T19:00:10-0500</time></trkpt>\n"     // 00:00:10 UTC
        "<trkpt lat='1' lon='2'><time>2003-02-02T00:00:20</time></trkpt>\n"          // no zone: UTC
        "<trkpt lat='1' lon='2'><time>2003-02-02T00:00:30+25:00</time></trkpt>\n"
        "<trkpt lat='1' lon='2'><time>2003-02-02T00:00:35+1</time></trkpt>\n"
        "<trkpt lat='1' lon='2'><time>2003-02-30T00:00:40Z</time></trkpt>\n"
        "<trkpt lat='1' lon='2'><ele>high</ele><time>2003-02-02T00:00:50Z</time></trkpt>\n"
        "<trkpt lat='91' lon='2'><time>2003-02-02T00:01:00Z</time></trkpt>\n"
        "<trkpt lat='1' lon='2'><time>2003-02-02T00:01:10Z</time>\n",  // never closed
        FlightFileFormat::gpx);
    std::vector<double> times;
    for (const RecordedFix& fix : flight.fixes) times.push_back(fix.time_s);
    // Times count from midnight UTC of the first fix's day, after the zone is taken off:
    // 01:00:00.5 at +01:00 on the 2nd is 86400.5 s. Quarters and halves are exact in a double, so
    // equality holds.
    EXPECT_EQ(times, (std::vector<double>{at(23, 59, 59.25), at(24, 0, 0.5), at(24, 0, 10), at(24, 0, 20)}));
    EXPECT_EQ(flight.day, first_of_february_2003);
    EXPECT_EQ(flight.problems, (std::vector<std::string>{"flight:5: a track point whose time does not read",
                                                         "flight:6: a track point whose time does not read",
                                                         "flight:7: a track point whose time does not read",
                                                         "flight:8: a track point whose altitude does not read",
                                                         "flight:9: a track point whose position does not read",
                                                         "flight:10: a track point that is not closed"}));
}

TEST(GpxFiles, APointWithoutAnAltitudeKeepsTheOneBefore) {
    const RecordedFlight flight = read(
        "<trkpt lat='1' lon='2'><time>2003-02-01T12:00:00Z</time></trkpt>"
        "<trkpt lat='1' lon='2'><ele>30.48</ele><time>2003-02-01T12:00:01Z</time></trkpt>"
        "<trkpt lat='1' lon='2'><time>2003-02-01T12:00:02Z</time></trkpt>",
        FlightFileFormat::gpx);
    ASSERT_EQ(flight.fixes.size(), 3u);
    // There is no altitude before the first point, so it gets 0, not the 30.48 m of the point
    // after it.
    EXPECT_EQ(flight.fixes[0].altitude_ft, 0);
    EXPECT_EQ(flight.fixes[1].altitude_ft, 30.48 / 0.3048);
    EXPECT_EQ(flight.fixes[2].altitude_ft, 30.48 / 0.3048);
}

// NMEA 0183 logs ----------------------------------------------------------------------------------

TEST(NmeaLogs, TakeRmcForTheFixAndTheGgaOfItsTimeForTheAltitude) {
    // The sentences come from the talkers GP, GN and GL, and one checksum is in small letters; all
    // of these must be taken.
    const RecordedFlight flight = read(
        "$GPGGA,120000.00,5824.0000,N,01530.0000,E,1,08,1.0,100.0,M,0.0,M,,*5B\r\n"  // before its RMC
        "$GPRMC,120000.00,A,5824.0000,N,01530.0000,E,0.0,0.0,010203,,,A*51\r\n"
        "$GNRMC,120001.00,A,5824.0000,S,01530.0000,W,0.0,0.0,010203,,,A*41\r\n"
        "$GNGGA,120001.00,5824.0000,S,01530.0000,W,1,08,1.0,-5.0,M,0.0,M,,*62\r\n"  // after it
        "$GLRMC,120002.5,A,5824.0000,N,01530.0000,E,0.0,0.0,010203,,,A*7a\r\n"
        "$GPGGA,120009.00,5824.0000,N,01530.0000,E,1,08,1.0,900.0,M,0.0,M,,*5A\r\n"  // of another time
        "$GPRMC,120010.00,V,,,,,,,010203,,,N*7F\r\n"                                // no fix
        "$GPRMC,120011.00,A,5824.0000,N,01530.0000,E,0.0,0.0,,,,A*51\r\n"           // no date
        "$GPRMC,120012.00,A,5824.0000,N,01530.0000,E,0.0,0.0,010203,,,A*52\r\n"
        "$GPRMC,120013.00,A,5824.0000,N,01530.0000,E,0.0,0.0,010203,,,A*00\r\n"    // broken checksum
        "$GPRMC,120014.00,A,5824.0000,N,01530.0000,E,0.0,0.0,010203,,,A\r\n"       // no checksum
        "$GPGSV,1,1,01,04,45,090,40*40\r\n"                                         // passed over
        "$GPGGA,,,,,,0,00,99.99,,,,,,*48\r\n"                                      // no fix yet
        "\r\n",
        FlightFileFormat::nmea);
    ASSERT_EQ(flight.fixes.size(), 4u);
    EXPECT_EQ(flight.fixes[0].altitude_ft, 100 / 0.3048);
    EXPECT_EQ(flight.fixes[1].latitude, -58.4);
    EXPECT_EQ(flight.fixes[1].longitude, -15.5);
    // This GGA comes after its RMC, so the two are matched by their time and not by their order.
    EXPECT_EQ(flight.fixes[1].altitude_ft, -5 / 0.3048);
    EXPECT_EQ(flight.fixes[2].time_s, at(12, 0, 2.5));
    EXPECT_EQ(flight.fixes[2].altitude_ft, -5 / 0.3048);  // kept
    EXPECT_EQ(flight.fixes[3].time_s, at(12, 0, 12));
    EXPECT_EQ(flight.problems, (std::vector<std::string>{
                                   "flight:8: an RMC sentence that does not read",
                                   "flight:10: a checksum that does not match the sentence",
                                   "flight:11: not an NMEA 0183 sentence with its checksum"}));
}

// The position at a clock ------------------------------------------------------------------------

TEST(RecordedPositions, AreInterpolatedBetweenTheTwoFixesAroundTheClock) {
    RecordedFlight flight;
    // The numbers of a fix are its time in seconds, latitude, longitude and altitude in feet. The
    // steps of 10 s and 20 s differ, so the share has to come from the times.
    flight.fixes = {{100, 10, 20, 1000}, {110, 11, 22, 2000}, {130, 12, 21, 0}};
    // Captured by reference, so the calls after the fixes are replaced below see the new ones.
    const auto position = [&](double clock) { return positions::recorded_position_at(flight, clock); };
    // Outside the fixes the position stays at the nearest end and is not carried on along the last
    // leg.
    EXPECT_EQ(position(50).latitude, 10);  // before the first fix
    EXPECT_EQ(position(500).longitude, 21);  // after the last
    EXPECT_EQ(position(110).altitude_ft, 2000);  // at a fix
    EXPECT_EQ(position(105).latitude, 10.5);
    EXPECT_EQ(position(105).longitude, 21);
    EXPECT_EQ(position(105).altitude_ft, 1500);
    // The share is (125 - 110) / 20 = 0.75, so 2000 + (0 - 2000) * 0.75 = 500.
    EXPECT_EQ(position(125).altitude_ft, 500);
    // In the order of the README: a + (b - a) * ((clock - t_a) / (t_b - t_a)).
    flight.fixes = {{0, 0.1, 0.7, 0.3}, {3, 0.2, 0.9, 0.7}};
    // A third is not exact in a double, so another order of the same formula could differ in the
    // last bit and fail the exact comparisons below.
    const double share = (1 - 0.0) / (3 - 0.0);
    EXPECT_EQ(position(1).latitude, 0.1 + (0.2 - 0.1) * share);
    EXPECT_EQ(position(1).longitude, 0.7 + (0.9 - 0.7) * share);
    EXPECT_EQ(position(1).altitude_ft, 0.3 + (0.7 - 0.3) * share);
}

// Each longitude is wound by whole turns to lie nearest the one before, so it may leave the range
// of 180 degrees. Interpolated as written, 179.9 and -179.9 would pass through 0, on the other
// side of the world.
TEST(RecordedPositions, CrossTheDateLineTheShorterWayWithAContinuousLongitude) {
    const RecordedFlight flight = read(
        "<trkpt lat='-17' lon='179.9'><time>2003-02-01T12:00:00Z</time></trkpt>"
        "<trkpt lat='-17' lon='-179.9'><time>2003-02-01T12:00:10Z</time></trkpt>"
        "<trkpt lat='-17' lon='179.95'><time>2003-02-01T12:00:20Z</time></trkpt>",
        FlightFileFormat::gpx);
    ASSERT_EQ(flight.fixes.size(), 3u);
    // Written as a sum because the comparison is exact, and the sum need not round to the same
    // double as 180.1.
    EXPECT_EQ(flight.fixes[1].longitude, -179.9 + 360);
    // From 180.1 the shorter way is 0.15 degrees back, so nothing is added here.
    EXPECT_EQ(flight.fixes[2].longitude, 179.95);
    EXPECT_NEAR(positions::recorded_position_at(flight, at(12, 0, 5)).longitude, 180, 1e-9);
    EXPECT_NEAR(positions::recorded_position_at(flight, at(12, 0, 15)).longitude, 180.025, 1e-9);
    // Whoever needs an ordinary longitude must bring it back first: 179.9 + 0.2 * 0.9 = 180.08,
    // which is -179.92 within the date line.
    EXPECT_NEAR(positions::within_date_line(positions::recorded_position_at(flight, at(12, 0, 9)).longitude), -179.92,
                1e-9);
}

}  // namespace
