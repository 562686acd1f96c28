// simulator_pc_headless on fixture folders: exit status, trace, state lines, tables and logbook.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "integration/headless_fixture.h"
#include "support/png_reading.h"
#include "support/readme_table.h"

namespace fs = std::filesystem;

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

// Starts the program with the arguments, its standard streams those of the test.
pid_t start_program(const std::vector<std::string>& arguments) {
    // The first word is the program's own path, since the program finds it as argv[0] and its
    // options start at argv[1].
    std::vector<std::string> words{HEADLESS_PROGRAM};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers are taken once words is complete. A string added to it afterwards could move
    // the others and leave argv pointing at freed memory. data() gives the writable char* that
    // posix_spawn's argument type asks for.
    for (std::string& word : words) argv.push_back(word.data());
    // posix_spawn takes no count of the arguments; the null pointer marks their end.
    argv.push_back(nullptr);
    pid_t pid = 0;
    // The two null pointers ask for no file actions and no attributes, so the child inherits the
    // test's streams and working folder. posix_spawn returns its error number directly, hence the
    // comparison with 0; the -1 given back on failure is no valid process id.
    if (posix_spawn(&pid, HEADLESS_PROGRAM, nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

// No --ticks is given, so the length of the flight is the program's own. A tick is 4 simulated
// seconds, so 1200 seconds are 300 ticks, and 2102 - 300 = 1802, the tick whose picture is checked
// below.
TEST_F(HeadlessTest, AWholeFlightEndsByItselfInTick2102) {
    EXPECT_EQ(run("--state state.txt --trace trace.txt"), 0);
    const std::vector<std::string> states = lines_of("state.txt");
    // Stops the test here when the count is wrong, because front() and back() need at least one
    // line.
    ASSERT_EQ(states.size(), 2102u);
    EXPECT_THAT(states.front(), StartsWith("{\"tick\":1,\"tick_count\":1,"));
    EXPECT_THAT(states.back(), StartsWith("{\"tick\":2102,\"tick_count\":2102,"));
    const std::string trace = dir.read("trace.txt");
    // One string across the line breaks pins the order as well: the tick line, the sky, the ground
    // and the first text follow each other with nothing in between.
    EXPECT_THAT(trace, HasSubstr("tick 1802\nfill 0 0 240 28 150 196 255\nfill 0 28 240 270 196 255 196\n"
                                 "text 0 252 \"LA 61 "));
    EXPECT_THAT(trace, HasSubstr("text 50 1 \"Will quit in 1200 seconds\""));
    // The quitting tick ends with its countdown.
    EXPECT_THAT(trace.substr(trace.rfind("tick 2102")), testing::EndsWith("text 50 1 \"Will quit in 0 seconds\"\n"));
    // The clock starts at 36000 s, which is 10:00. The take-off in tick 11 comes at 36000 + 11 * 4
    // = 36044 s, still 10 hours and 0 minutes. Lines of the logbook end in a carriage return and a
    // line feed.
    EXPECT_EQ(dir.read("logbook.txt"), "Start 10 0\r\n");
    EXPECT_EQ(err, "");
}

// The beginning and the end of the tick are pinned line by line. What lies between is only looked
// for, so its order may change without breaking this test.
TEST_F(HeadlessTest, TheFirstTickIsTracedAsItIsDrawn) {
    EXPECT_EQ(run("--ticks 1 --trace trace.txt"), 0);
    const std::vector<std::string> trace = lines_of("trace.txt");
    // The next check copies the first five lines by iterator, which would run past the end of a
    // shorter trace.
    ASSERT_GE(trace.size(), 5u);
    EXPECT_THAT(std::vector<std::string>(trace.begin(), trace.begin() + 5),
                ElementsAre("tick 1", "fill 0 0 240 28 150 196 255", "fill 0 28 240 270 196 255 196",
                            "text 0 252 \"LA 57 48\"", "text 184 252 \"LO 12 27  \""));
    EXPECT_THAT(trace, testing::Contains("text 0 236 \"No route\""));
    EXPECT_THAT(trace, testing::Contains("line 120 239 120 261 0 0 255 copy"));
    EXPECT_EQ(trace.back(), "text 125 253 \" > \"");
}

// An event for tick N is delivered between ticks N - 1 and N, so it shows first in the state line
// of tick N, which is states[N - 1]. The comment line and the blank line in the events are
// skipped.
TEST_F(HeadlessTest, StateLinesFollowTheAircraftAndTheCommands) {
    write_events("# zoom in before tick 3, turn and load the route before tick 5\n"
                 "3 zoom-in\n"
                 "5 route Bhop.txt\n"
                 "5 right\n"
                 "\n"
                 "12 zoom-out\n");
    EXPECT_EQ(run("--ticks 12 --events events.txt --state state.txt --trace trace.txt"), 0);
    const std::vector<std::string> states = lines_of("state.txt");
    ASSERT_EQ(states.size(), 12u);
    // One tick adds 4 s to the clock, 36000 to 36004. At 120.09 knots it covers about 0.133
    // nautical miles, or 0.00222 degrees of latitude, which takes 57.8100014 to 57.8122253. Due
    // north is written as nearly a full turn, 6.28318, and not as 0.
    EXPECT_EQ(states[0],
              "{\"tick\":1,\"tick_count\":1,\"latitude\":57.8122253,\"longitude\":12.46,\"altitude_ft\":1500,"
              "\"track_rad\":6.28318024,\"ground_speed_kt\":120.094299,\"clock_s\":36004,\"airborne\":false,"
              "\"phase_counter\":9,\"route_loaded\":false,\"active_entry\":0,\"next_distance_nm\":0,"
              "\"map_width_nm\":8,\"horizon_row\":28}");
    // Tick 2 still has the old width; the zoom-in for tick 3 then halves it from 8 to 4 in the
    // next line.
    EXPECT_THAT(states[1], HasSubstr("\"map_width_nm\":8,"));
    EXPECT_THAT(states[2], HasSubstr("\"map_width_nm\":4,"));
    // The active entry counts from 0 and starts at 1: the route's first entry is where it begins,
    // and its second, WPB, is the one flown to.
    EXPECT_THAT(states[4], HasSubstr("\"route_loaded\":true,\"active_entry\":1,"));
    // Index 10 is tick 11, the tick of the take-off.
    EXPECT_THAT(states[10], HasSubstr("\"airborne\":true,\"phase_counter\":10,"));
    EXPECT_THAT(states[11], HasSubstr("\"map_width_nm\":8,"));
    const std::string trace = dir.read("trace.txt");
    // The command's line stands directly before the tick line, which shows that it was delivered
    // between the two ticks and not during one.
    EXPECT_THAT(trace, HasSubstr("\ncommand 4007\ntick 3\n"));
    // Turned right from due north: the readout shows the new track at once, wrapped past 6.28.
    EXPECT_THAT(trace, HasSubstr("\ncommand 4003\ncommand 4010\ntext 184 236 \"TT 4     \"\n"));
    EXPECT_THAT(trace, HasSubstr("tick 5\n"));
    // Cutting the trace at tick 5 keeps an earlier tick from matching. WPB then lies about 4.73
    // nautical miles north and 1.28 east of the aircraft, and the root of the sum of their squares
    // is 4.9.
    EXPECT_THAT(trace.substr(trace.find("tick 5\n")), HasSubstr("text 0 236 \"WPB D  4.9\""));
}

// A route file with an unknown waypoint gives two messages, one with the name and one saying that
// there is no route. The cancel and the missing file account for the other two.
TEST_F(HeadlessTest, RouteErrorsAreShownAndAnsweredAtOnce) {
    write_events("2 route Bbad.txt\n3 route-cancel\n4 route missing.txt\n");
    EXPECT_EQ(run("--ticks 4 --events events.txt --trace trace.txt --state state.txt"), 0);
    EXPECT_EQ(err,
              "message: Route error: NOWHERE\n"
              "message: Route error: No route\n"
              "message: Route error: No route\n"
              "message: Route error: No route\n");
    // Both messages come before the line of tick 2, so the program went on without waiting for
    // anyone to answer them.
    EXPECT_THAT(dir.read("trace.txt"), HasSubstr("command 4003\nmessage \"Route error\" \"NOWHERE\"\n"
                                                 "message \"Route error\" \"No route\"\ntick 2\n"));
    // A failed load leaves no half-read route behind: the flag stays false in the ticks after each
    // of the events too.
    for (const std::string& state : lines_of("state.txt")) EXPECT_THAT(state, HasSubstr("\"route_loaded\":false"));
}

// A name from a file, and how standard error shows it: readable characters as they are, a byte
// that a terminal would obey or that is no UTF-8 character as \xHH.
struct ShownName {
    // Names the case in a failure message, where the raw bytes would be unreadable.
    const char* what;
    std::string name;
    std::string shown;
};

// Each name is the single entry of a route file and matches no waypoint, so the program repeats it
// in its error message. That is how bytes from a file reach standard error.
TEST_F(HeadlessTest, NamesFromFilesReachTheTerminalWithoutTheirControlBytes) {
    // A hex escape in a C++ literal takes in every hex digit that follows, so "\x9b" and "2J" are
    // separate literals: joined, the 2 would become part of the escape. In the last case nine
    // letters of two bytes make 18, and the 19th byte is the first half of the tenth letter.
    const ShownName names[] = {
        {"a screen clear", "\x1b[2J\x1b[H", "\\x1B[2J\\x1B[H"},
        {"a window title", "\x1b]0;owned\x07", "\\x1B]0;owned\\x07"},
        {"a tab and delete", "A\tB\x7f", "A\\x09B\\x7F"},
        {"UTF-8 letters", "\xc3\x96REBRO_\xc3\xa5\xe2\x82\xac\xf0\x9f\x9b\xa9",
         "\xc3\x96REBRO_\xc3\xa5\xe2\x82\xac\xf0\x9f\x9b\xa9"},
        {"a C1 control in UTF-8", "\xc2\x9b" "2J", "\\xC2\\x9B" "2J"},
        {"an 8-bit control", "\x9b" "2J", "\\x9B" "2J"},
        {"a Latin-1 letter", "\xd6REBRO", "\\xD6REBRO"},
        {"an overlong slash", "\xc0\xafX", "\\xC0\\xAFX"},
        {"a surrogate", "\xed\xa0\x80", "\\xED\\xA0\\x80"},
        {"beyond Unicode", "\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        // Route names are cut to 19 bytes, here in the middle of the tenth letter.
        {"a letter cut in two", "\xc3\x85\xc3\x85\xc3\x85\xc3\x85\xc3\x85\xc3\x85\xc3\x85\xc3\x85\xc3\x85\xc3\x85",
         "\xc3\x85\xc3\x85\xc3\x85\xc3\x85\xc3\x85\xc3\x85\xc3\x85\xc3\x85\xc3\x85\\xC3"},
    };
    std::string events;
    for (size_t i = 0; i < std::size(names); ++i) {
        const std::string route_file = "B" + std::to_string(i) + ".txt";
        dir.write(route_file, names[i].name + "\n");
        // All the routes are loaded before tick 1 in the order of the file, so the messages come
        // in the order of names and can be matched by index.
        events += "1 route " + route_file + "\n";
    }
    write_events(events);
    EXPECT_EQ(run("--ticks 1 --events events.txt --trace trace.txt"), 0);
    const std::vector<std::string> lines = split_lines(err);
    // Two messages for each name: the one with the name at 2 * i and the "No route" after it at 2
    // * i + 1. The count is checked first because the loop reads both places without a further
    // test.
    ASSERT_EQ(lines.size(), 2 * std::size(names)) << err;
    for (size_t i = 0; i < std::size(names); ++i) {
        EXPECT_EQ(lines[2 * i], "message: Route error: " + names[i].shown) << names[i].what;
        EXPECT_EQ(lines[2 * i + 1], "message: Route error: No route");
    }
    // The trace is a file for programs: it keeps the bytes as they are.
    EXPECT_THAT(dir.read("trace.txt"), HasSubstr("message \"Route error\" \"\x1b[2J\x1b[H\"\n"));
}

// The exit status tells the two endings apart. Both events are for tick 3 and take effect before
// it is flown, so two state lines remain in either case.
TEST_F(HeadlessTest, OkEndsWithOneAndACloseRequestWithZero) {
    write_events("3 ok\n4 zoom-in\n");
    EXPECT_EQ(run("--events events.txt --state state.txt"), 1);
    EXPECT_EQ(lines_of("state.txt").size(), 2u);

    write_events("3 close\n");
    EXPECT_EQ(run("--events events.txt --state state.txt"), 0);
    // Two lines and not four: the second run replaced the state file of the first instead of
    // adding to it.
    EXPECT_EQ(lines_of("state.txt").size(), 2u);
}

// The colour of a pixel of a picture read back, as "R G B".
std::string pixel_of(const PngPicture& picture, uint32_t x, uint32_t y) {
    // Pixels are stored row by row, three bytes each. The index is worked out in size_t, so that a
    // large picture does not overflow 32 bits. x has to be below the width, otherwise the index
    // falls in the next row.
    const std::size_t at = (std::size_t{y} * picture.width + x) * 3;
    // A picture smaller than expected gives a text that equals no colour, so the comparison fails
    // with a readable message instead of reading past the end.
    if (at + 3 > picture.rgb.size()) return "no pixel";
    // to_string takes the bytes as integers; streamed as they are, they would come out as
    // characters.
    return std::to_string(picture.rgb[at]) + " " + std::to_string(picture.rgb[at + 1]) + " " +
           std::to_string(picture.rgb[at + 2]);
}

// The event doubles both sides of the window, from 240 x 270 to 480 x 540, between the two ticks.
// One run therefore yields a picture of each size.
TEST_F(HeadlessTest, AResizeStretchesThePictureWithItsSkyAndGround) {
    write_events("2 resize 480 540\n");
    EXPECT_EQ(run("--ticks 2 --events events.txt --trace trace.txt --png map.png --frames frames"), 0);
    const std::string trace = dir.read("trace.txt");
    // Sky and ground fill the new size; the aircraft moves to the middle of it.
    EXPECT_THAT(trace.substr(trace.find("tick 2")),
                StartsWith("tick 2\nfill 0 0 480 28 150 196 255\nfill 0 28 480 540 196 255 196\n"));
    // The symbol's line moves from column 120, half of 240, to column 240, half of 480.
    EXPECT_THAT(trace.substr(trace.find("tick 2")), HasSubstr("line 240 477 240 520 0 0 255 copy"));

    // Tick 1 was drawn before the resize was delivered, so its picture keeps the old size.
    const PngPicture first = read_png((dir.path() / "frames" / "tick-0001.png").string());
    EXPECT_EQ(first.width, 240u);
    EXPECT_EQ(first.height, 270u);
    const PngPicture map = read_png((dir.path() / "map.png").string());
    // The pixels below are chosen for this size, so a picture of another size ends the test here.
    ASSERT_EQ(map.width, 480u);
    ASSERT_EQ(map.height, 540u);
    EXPECT_EQ(pixel_of(map, 100, 10), "150 196 255");   // sky
    EXPECT_EQ(pixel_of(map, 100, 100), "196 255 196");  // ground
    EXPECT_EQ(pixel_of(map, 400, 500), "196 255 196");  // the area the resize added is ground too
    // Row 500 lies on the symbol's line, which the trace above draws from row 477 to row 520, and
    // below the old height of 270.
    EXPECT_EQ(pixel_of(map, 240, 500), "0 0 255");      // the aircraft symbol, below the old bottom
    // The picture at the end is the last tick's.
    EXPECT_TRUE(read_png((dir.path() / "frames" / "tick-0002.png").string()).rgb == map.rgb);
}

// The picture enlarged by a whole factor, each pixel a square of factor x factor.
std::vector<png_byte> enlarged(const PngPicture& picture, uint32_t factor) {
    // Built in the order of a PngPicture's bytes, row by row from the top, so the result can be
    // compared with rgb directly.
    std::vector<png_byte> pixels;
    for (uint32_t y = 0; y < picture.height * factor; ++y) {
        for (uint32_t x = 0; x < picture.width * factor; ++x) {
            // Whole-number division maps the squares back: with factor 3 the columns 0, 1 and 2
            // read source column 0, and 3, 4 and 5 read column 1. The rows work the same way. The
            // cast is there because iterator offsets are signed.
            const auto from = picture.rgb.begin() + static_cast<std::ptrdiff_t>((size_t{y / factor} * picture.width + x / factor) * 3);
            pixels.insert(pixels.end(), from, from + 3);
        }
    }
    return pixels;
}

// --scale enlarges the pictures alone: every pixel of the picture at factor 1 is a square of the
// factor, across a resize too; the trace and the state lines, in the core's pixels, stay as they are.
TEST_F(HeadlessTest, AScaleEnlargesEachPixelOfThePicturesAndNothingElse) {
    // The events give the pictures something to differ in: another map width from tick 2, another
    // window size from tick 3 and the airspace line from tick 4.
    write_events("2 zoom-in\n3 resize 300 200\n4 airspace-info\n");
    // Both runs read the same events, and their outputs carry the factor in their names, so the
    // second run leaves those of the first in place for the comparison.
    ASSERT_EQ(run("--ticks 5 --events events.txt --frames frames-1 --png map-1.png --trace trace-1.txt --state state-1.txt"),
              0);
    ASSERT_EQ(run("--ticks 5 --events events.txt --frames frames-3 --png map-3.png --trace trace-3.txt --state state-3.txt "
                  "--scale 3"),
              0);
    EXPECT_EQ(err, "");
    // Compared inside EXPECT_TRUE so that a difference does not print two whole traces. The state
    // lines are few enough for EXPECT_EQ to show them.
    EXPECT_TRUE(dir.read("trace-1.txt") == dir.read("trace-3.txt"));
    EXPECT_EQ(dir.read("state-1.txt"), dir.read("state-3.txt"));
    // The names are printf patterns that take the factor, as in frames-3/tick-0001.png. Tick 1 is
    // before the resize, tick 3 the first after it, tick 5 the last, and the map is the picture at
    // the end.
    for (const char* picture : {"frames-%d/tick-0001.png", "frames-%d/tick-0003.png", "frames-%d/tick-0005.png",
                                "map-%d.png"}) {
        char at_1[64], at_3[64];
        std::snprintf(at_1, sizeof at_1, picture, 1);
        std::snprintf(at_3, sizeof at_3, picture, 3);
        const PngPicture plain = read_png((dir.path() / at_1).string());
        const PngPicture scaled = read_png((dir.path() / at_3).string());
        // Two empty pictures would count as equal below, so the plain one has to hold pixels for
        // the comparison to mean anything.
        ASSERT_FALSE(plain.rgb.empty()) << at_1;
        // The sides are checked apart from the bytes, since a picture of another shape can have
        // the same number of pixels.
        EXPECT_EQ(scaled.width, plain.width * 3) << at_3;
        EXPECT_EQ(scaled.height, plain.height * 3) << at_3;
        EXPECT_TRUE(scaled.rgb == enlarged(plain, 3)) << at_3 << " is not " << at_1 << " enlarged";
    }
}

// The same flight, turning all the while, in a window made larger before its first tick and in
// one made larger only before tick 8: with nothing of the earlier ticks left on the window, the
// picture of tick 8 is the same in both.
TEST_F(HeadlessTest, AfterAResizeNoPixelOfAnEarlierTickSurvives) {
    // The turns before ticks 3 to 7 make the pictures of those ticks differ, so that something
    // left over from one of them would stand out in tick 8.
    const std::string flight = "1 route Bhop.txt\n3 right\n4 right\n5 right\n6 right\n7 right\n";
    // Resized before anything is drawn, this run has no smaller picture that could leave traces.
    // It is the reference for the other one.
    write_events("1 resize 480 540\n" + flight);
    ASSERT_EQ(run("--ticks 8 --events events.txt --frames resized-first"), 0);
    write_events(flight + "8 resize 480 540\n");
    ASSERT_EQ(run("--ticks 8 --events events.txt --frames resized-last"), 0);
    // The files are compared byte for byte, which covers the size and the pixels at once.
    EXPECT_TRUE(dir.read("resized-first/tick-0008.png") == dir.read("resized-last/tick-0008.png"))
        << "the pictures of tick 8 differ";
}

// The track and the animation are put in place only when the run ends.
TEST_F(HeadlessTest, AKilledRunLeavesOnlyWholePicturesAndNoTrackOrAnimation) {
    std::mt19937 random(2102);  // the same moments on every run
    std::uniform_int_distribution<int> moment_ms(0, 30);
    // Every round has names of its own, so a file left by an earlier kill cannot be taken for one
    // of this run.
    for (int kill = 0; kill < 12; ++kill) {
        const fs::path frames = dir.path() / ("frames-" + std::to_string(kill));
        const fs::path track = dir.path() / ("track-" + std::to_string(kill) + ".igc");
        const fs::path animation = dir.path() / ("animation-" + std::to_string(kill) + ".gif");
        // Started without waiting, unlike run(), because the kill needs the process id while the
        // program is still flying. With no --ticks the flight is 2102 ticks long, which leaves
        // time to strike in the middle of it.
        const pid_t program = start_program(
            {"--frames", frames.string(), "--track", track.string(), "--animation", animation.string()});
        // This has to stop the test. start_program returns -1 on failure, and kill() with -1
        // signals every process that the user may signal.
        ASSERT_GT(program, 0);
        // Once the pictures are being written, at a moment of its own.
        for (int waited_ms = 0; !fs::exists(frames / "tick-0001.png") && waited_ms < 20000; ++waited_ms) {
            // Looks once a millisecond, up to 20000 times, so a program that writes no picture at
            // all fails the test instead of hanging it.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A wait of 0 to 30 ms lets the kill fall at different points of writing a picture.
        std::this_thread::sleep_for(std::chrono::milliseconds(moment_ms(random)));
        ::kill(program, SIGKILL);
        int status = 0;
        // Waiting collects the child and makes sure that it is gone, so the files looked at next
        // no longer change.
        ASSERT_EQ(waitpid(program, &status, 0), program);
        // A program that had already ended would report an exit status and no signal, and the
        // round would say nothing about being interrupted.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the flight ended before it was killed";
        int pictures = 0;
        for (const auto& entry : fs::directory_iterator(frames)) {
            const std::string name = entry.path().filename().string();
            // The kill may leave behind a temporary file of the picture being written. It has
            // another extension, and only files under a picture's final name have to be whole.
            if (name.rfind("tick-", 0) != 0 || entry.path().extension() != ".png") continue;
            ++pictures;
            EXPECT_TRUE(is_whole_png(entry.path())) << name << " of kill " << kill << " is not a whole picture";
        }
        // Without a single picture the loop above would have checked nothing.
        EXPECT_GT(pictures, 0) << "kill " << kill;
        EXPECT_FALSE(fs::exists(track)) << "kill " << kill;
        EXPECT_FALSE(fs::exists(animation)) << "kill " << kill;
    }
}

// Two kinds of target: an ordinary file, which is replaced, and a link, which is followed.
TEST_F(HeadlessTest, APictureReplacesTheOneBeforeOrGoesWhereALinkPoints) {
    // The old content is no PNG, so a picture that failed to replace it would not pass for a whole
    // one.
    dir.write("map.png", "an older picture");
    EXPECT_EQ(run("--ticks 1 --png map.png"), 0);
    EXPECT_TRUE(is_whole_png(dir.path() / "map.png"));
    // No temporary file is left beside it.
    for (const auto& entry : fs::directory_iterator(dir.path())) EXPECT_NE(entry.path().extension(), ".part");
    // Standard output is a link to where the shell sent it, here a file: the picture goes there.
    EXPECT_EQ(run("--ticks 1 --png /dev/stdout"), 0);
    // run() sends standard output to out.txt. The PNG signature has to be at its very start and
    // the end chunk at its very end, so the program printed nothing else there.
    EXPECT_TRUE(is_whole_png(dir.path() / "out.txt"));
    EXPECT_TRUE(fs::is_symlink("/dev/stdout"));  // and the link itself is left as it is
}

TEST_F(HeadlessTest, AnOutputThatFillsTheDiskEndsTheRunWithStatus2) {
    // A full disk, through a link of the test's own: a link given as an output is written
    // through, and never removed.
    const struct {
        // The option that names the output under test; the other outputs are left out, so the
        // failure can come only from this one.
        const char* option;
        // The link's name in the scratch folder. The track has one of its own because --track
        // takes its format from the extension.
        const char* link;
    } outputs[] = {{"--trace", "full"}, {"--state", "full"}, {"--dump-tables", "full"}, {"--png", "full"},
                   {"--track", "full.igc"}, {"--animation", "full"}};
    for (const auto& output : outputs) {
        // Several options share the link "full", and create_symlink throws if the name is taken,
        // so it is made only once. is_symlink looks at the link itself and not at /dev/full, a
        // device on which every write fails for lack of space.
        if (!fs::is_symlink(dir.path() / output.link)) fs::create_symlink("/dev/full", dir.path() / output.link);
        EXPECT_EQ(run(std::string("--ticks 3 ") + output.option + " " + output.link), 2) << output.option;
        // The message has the full path of the link as the user gave it, resolved against the
        // current folder but not followed to /dev/full.
        EXPECT_EQ(err, "simulator_pc_headless: cannot write " + (fs::current_path() / output.link).string() + "\n")
            << output.option;
        // Replacing the output by renaming a temporary file over it would have turned the link
        // into a plain file.
        EXPECT_TRUE(fs::is_symlink(dir.path() / output.link)) << output.option;
    }
}

// With --ticks 0 nothing is flown, so the tables show what was read, before any step changed it.
TEST_F(HeadlessTest, TheTablesAreDumpedAsRead) {
    EXPECT_EQ(run("--ticks 0 --dump-tables tables.json"), 0);
    // The whole document is compared, its order of fields and its last line break included.
    // Numbers have up to nine significant digits, enough to tell any float from its neighbours:
    // 57.81 held as a float is written as 57.8100014.
    EXPECT_EQ(dir.read("tables.json"),
              "{\"initial_state\":{\"latitude\":57.8100014,\"longitude\":12.46,\"altitude_ft\":1500,\"track_rad\":0,"
              "\"ground_speed_kt\":120,\"clock_s\":36000},"
              "\"waypoints\":[{\"name\":\"WPA\",\"latitude\":57.8499985,\"longitude\":12.46,\"kind\":1,\"altitude_ft\":0},"
              "{\"name\":\"WPB\",\"latitude\":57.9000015,\"longitude\":12.5,\"kind\":3,\"altitude_ft\":0},"
              "{\"name\":\"MAST\",\"latitude\":57.8400002,\"longitude\":12.4700003,\"kind\":4,\"altitude_ft\":1400},"
              "{\"name\":\"LONG_NAME_OF_TWENTY\",\"latitude\":57.9500008,\"longitude\":12.3999996,\"kind\":7,"
              "\"altitude_ft\":0}],"
              "\"zones\":[{\"name\":\"Z1\",\"text_2\":\"CTR\",\"text_3\":\"118.1\",\"text_4\":\"TOWER\",\"zone_class\":3,"
              "\"lower_limit_ft\":0,\"upper_limit_ft\":2500,"
              "\"vertices\":[[57.8300018,12.4300003],[57.8600006,12.46],[57.8300018,12.4899998]]},"
              "{\"name\":\"Z2\",\"text_2\":\"TMA\",\"text_3\":\"125.6\",\"text_4\":\"APP\",\"zone_class\":2,"
              "\"lower_limit_ft\":3000,\"upper_limit_ft\":9500,\"vertices\":[[57.9000015,12.3999996],[57.9500008,12.5]]}],"
              "\"route\":{\"loaded\":false,\"count\":0,\"active_entry\":0,\"entries\":[]}}\n");
}

TEST_F(HeadlessTest, NamesAreEscapedInTheTables) {
    // Copied over the flight fixture that SetUp put there: files of the same name are replaced,
    // the others stay.
    use_fixture("odd_names");
    EXPECT_EQ(run("--ticks 0 --dump-tables tables.json"), 0);
    const std::string tables = dir.read("tables.json");
    EXPECT_THAT(tables, HasSubstr("{\"name\":\"Q\\\"UOTE\\\\BACK\","));
    EXPECT_THAT(tables, HasSubstr("{\"name\":\"CAF\\u00C9\","));
    EXPECT_THAT(tables, HasSubstr("{\"name\":\"\\u0001CTL\","));
    EXPECT_THAT(tables, HasSubstr("{\"name\":\"Z\\\"1\",\"text_2\":\"T\\\\2\",\"text_3\":\"\\u00E5\\u00E4\\u00F6\","));
}

// A ground speed beyond the float range is read as infinite, and the first step carries it into
// the position and the track.
TEST_F(HeadlessTest, ValuesThatAreNoFiniteNumberAreWrittenAsNull) {
    use_fixture("infinite_speed");
    EXPECT_EQ(run("--ticks 1 --state state.txt --dump-tables tables.json"), 0);
    const std::vector<std::string> states = lines_of("state.txt");
    ASSERT_EQ(states.size(), 1u);
    // JSON has no notation for infinity or for a value that is not a number, so null stands for
    // both. The altitude and the clock do not depend on the speed and keep their ordinary values.
    EXPECT_EQ(states[0],
              "{\"tick\":1,\"tick_count\":1,\"latitude\":null,\"longitude\":null,\"altitude_ft\":1500,"
              "\"track_rad\":null,\"ground_speed_kt\":null,\"clock_s\":36004,\"airborne\":false,"
              "\"phase_counter\":10,\"route_loaded\":false,\"active_entry\":0,\"next_distance_nm\":0,"
              "\"map_width_nm\":8,\"horizon_row\":28}");
    // The initial state is the one from before the step: only the speed is null here, while the
    // position and the track are still finite.
    EXPECT_THAT(dir.read("tables.json"),
                StartsWith("{\"initial_state\":{\"latitude\":57.8100014,\"longitude\":12.46,\"altitude_ft\":1500,"
                           "\"track_rad\":0,\"ground_speed_kt\":null,\"clock_s\":36000},"));
}

TEST_F(HeadlessTest, TheLoadedRouteIsInTheTables) {
    write_events("1 route Bhop.txt\n");
    EXPECT_EQ(run("--ticks 1 --events events.txt --dump-tables tables.json"), 0);
    // waypoint_index is the place in the waypoints table, counted from 0: the third entry has 3
    // because MAST, at 2, is not on the route. The expected text stops before the last leg's
    // length and leaves that number open.
    EXPECT_THAT(dir.read("tables.json"),
                HasSubstr("\"route\":{\"loaded\":true,\"count\":3,\"active_entry\":1,\"entries\":["
                          "{\"name\":\"WPA\",\"waypoint_index\":0,\"leg_length_nm\":null},"
                          "{\"name\":\"WPB\",\"waypoint_index\":1,\"leg_length_nm\":null},"
                          "{\"name\":\"LONG_NAME_OF_TWENTY\",\"waypoint_index\":3,\"leg_length_nm\":"));
}

// Only the missing waypoints are told. Without simul.txt the flight starts from zeros, and after
// two ticks the position is still 0, 0.
TEST_F(HeadlessTest, MissingDataFilesAreReportedAndTheFlightGoesOn) {
    fs::remove(dir.path() / "waypoints.txt");
    fs::remove(dir.path() / "simul.txt");
    EXPECT_EQ(run("--ticks 2 --state state.txt"), 0);
    EXPECT_EQ(err, "message: Waypoint errors: No waypoints\n");
    const std::vector<std::string> states = lines_of("state.txt");
    ASSERT_EQ(states.size(), 2u);
    EXPECT_THAT(states.back(), HasSubstr("\"latitude\":0,\"longitude\":0,"));
}

TEST_F(HeadlessTest, TheWorkingFolderIsTheOneGiven) {
    // The folder is empty while the one above it holds the fixture. The message about waypoints
    // therefore shows that the input was looked for in the folder given.
    const fs::path elsewhere = dir.path() / "elsewhere";
    fs::create_directory(elsewhere);
    EXPECT_EQ(run("--dir elsewhere --ticks 1 --state state.txt"), 0);
    EXPECT_EQ(err, "message: Waypoint errors: No waypoints\n");
    EXPECT_TRUE(fs::exists(dir.path() / "state.txt"));  // outputs are relative to where it was started
}

// Values far beyond any map, each with a route loaded: the route's labels come to lie at the
// limit of the pixel rows (the offset above the anchor saturates there), the next text line stays
// at that limit, and the flight goes on.
struct FarOff {
    // Becomes the end of the test's name, where GoogleTest takes only letters, digits and
    // underscores; hence 3_4e38 for 3.4e38.
    const char* name;
    const char* route;
    // The numbers are kept as text and go into the file as they stand, so that the program's own
    // reading of them is tested too.
    const char* latitude;
    const char* longitude;
    const char* ground_speed_kt;
};

class FarOffTest : public HeadlessTest, public testing::WithParamInterface<FarOff> {};

TEST_P(FarOffTest, LabelsStayAtTheLimitOfThePixelRowsAndTheFlightGoesOn) {
    use_fixture("far_off");
    const FarOff& far_off = GetParam();
    // Replaces the fixture's start values. The file holds pairs of lines, a label and then its
    // value, and only the position and the speed vary between the cases.
    dir.write("simul.txt", std::string("Latitude\n") + far_off.latitude + "\nLongitude\n" + far_off.longitude +
                               "\nAltitude\n1500\nTrack\n0\nSpeed\n" + far_off.ground_speed_kt + "\nTime\n36000\n");
    write_events(std::string("1 route ") + far_off.route + "\n");
    EXPECT_EQ(run("--ticks 30 --events events.txt --trace trace.txt --state state.txt"), 0);
    EXPECT_EQ(err, "");
    EXPECT_EQ(lines_of("state.txt").size(), 30u);
    // The row is 6 below 2147483647, the largest 32-bit signed integer. The space before it and
    // the quote after it make sure that it is the whole row number of a text line.
    EXPECT_THAT(dir.read("trace.txt"), HasSubstr(" 2147483641 \""));
}

// One extreme at a time, the rest ordinary: a route entry far away, a speed of 2147483648, one
// more than a 32-bit signed integer holds, a longitude close to the largest float, and a latitude
// of twenty digits.
INSTANTIATE_TEST_SUITE_P(
    Inputs, FarOffTest,
    testing::Values(FarOff{"ARouteEntryTenMillionDegreesAway", "B_far.txt", "57.81", "12.46", "120"},
                    FarOff{"AGroundSpeedOf2To31Knots", "B_near.txt", "57.81", "12.46", "2147483648"},
                    FarOff{"ALongitudeOf3_4e38", "B_near.txt", "57.81", "3.4e38", "120"},
                    FarOff{"ALatitudeOfTwentyDigits", "B_near.txt", "12345678901234567890", "12.46", "120"}),
    [](const testing::TestParamInfo<FarOff>& inputs) { return std::string(inputs.param.name); });

TEST_F(HeadlessTest, AStartingFolderRemovedMeanwhileIsToldAndNoCrash) {
    // The shell stays in the folder it removed, and starts the program there.
    auto run_in_removed_folder = [&](const std::string& arguments) {
        // run() cannot be used here: its output files are relative names, and nothing can be
        // created in a removed folder. Standard error therefore goes to a full path.
        const std::string command = "mkdir gone && cd gone && rmdir ../gone && \"" + std::string(HEADLESS_PROGRAM) +
                                    "\" " + arguments + " 2> \"" + (dir.path() / "err.txt").string() + "\"";
        const int status = std::system(command.c_str());
        err = dir.read("err.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    // Without an output to place, the lost folder does no harm: the program flies its tick and
    // finds no waypoints.
    EXPECT_EQ(run_in_removed_folder("--ticks 1"), 0);
    EXPECT_EQ(err, "message: Waypoint errors: No waypoints\n");
    // A relative output name needs the path of the starting folder, which can no longer be found,
    // so the run is refused.
    EXPECT_EQ(run_in_removed_folder("--ticks 1 --state state.txt"), 2);
    EXPECT_THAT(err, StartsWith("simulator_pc_headless: cannot place state.txt: the folder the program was started in "
                                "is gone"));
}

TEST_F(HeadlessTest, HelpAndVersionArePrintedOnStandardOutput) {
    // The last form shows that --help wins over other options: the text is printed and nothing is
    // flown.
    for (const char* help : {"--help", "-h", "--ticks 3 --help"}) {
        EXPECT_EQ(run(help), 0) << help;
        EXPECT_THAT(out, StartsWith("usage: simulator_pc_headless [--dir DIR]")) << help;
        for (const char* item : {"--ticks N", "--events FILE", "--png FILE", "--frames DIR", "--trace FILE",
                                 "--state FILE", "--dump-tables FILE", "--track FILE", "--animation FILE",
                                 "--animation-every N", "--nmea TARGET]...", "--xgps HOST[:PORT]]...",
                                 "--time-factor N", "--scale N", "--version", "--name=value",
                                 "zoom-out", "zoom-in", "left", "right", "speed-up", "speed-down", "climb",
                                 "descend", "autopilot", "route PATH", "route-cancel", "ok", "close", "resize W H",
                                 "0 ", "1 ", "2 ", "3 "}) {
            EXPECT_THAT(out, HasSubstr(item)) << help;
        }
        EXPECT_EQ(err, "");
    }
    // A run without --ticks would have flown on past the take-off and written the logbook, so its
    // absence shows that the help ended the program.
    EXPECT_FALSE(fs::exists(dir.path() / "logbook.txt"));
    EXPECT_EQ(run("--version"), 0);
    EXPECT_EQ(out, "simulator_pc_headless 1.0.0\n");
    EXPECT_EQ(err, "");
}

// The README's table of the events says what --help says of them, and each command's identifier
// is the one its delivery traces.
TEST_F(HeadlessTest, TheReadmeTellsEachEventAsTheProgramTakesIt) {
    ASSERT_EQ(run("--help"), 0);
    std::vector<std::pair<std::string, std::string>> told;  // label and text, as --help gives them
    const std::vector<std::string> lines = split_lines(out);
    auto line = std::find(lines.begin(), lines.end(), "Event commands, delivered after tick TICK - 1 and before tick TICK:");
    ASSERT_NE(line, lines.end());
    // The list goes on up to the first empty line after its heading.
    for (++line; line != lines.end() && !line->empty(); ++line) {
        // A row is two spaces, the label, a gap of two or more spaces and the text. The search for
        // the gap starts at column 2, past the indent; single spaces inside a label such as
        // "resize W H" do not end it.
        const size_t text = line->find_first_not_of(' ', line->find("  ", 2));
        // Text that begins at column 2 opens a new event. A deeper indent continues the text of
        // the event before.
        if (line->find_first_not_of(' ') == 2) {
            told.emplace_back(line->substr(2, line->find("  ", 2) - 2), line->substr(text));
        } else {
            // Joined with one space, so the place where --help breaks its lines does not matter in
            // the comparison. The first line after the heading has to be a row, as back() needs
            // one.
            told.back().second += " " + line->substr(line->find_first_not_of(' '));
        }
    }
    const auto rows = readme_table(SIMPC_README, "| event | command | what it does |");
    // Equal counts let the loop read told at the index of the README's row.
    ASSERT_EQ(rows.size(), told.size()) << "the README's table of the events has other rows than --help";
    dir.write("B_x.txt", "WPA\nWPB\n");
    for (size_t i = 0; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i].size(), 3u) << i;
        EXPECT_EQ(rows[i][0], told[i].first) << "README row " << i + 1;
        EXPECT_EQ(rows[i][2], told[i].second) << rows[i][0];
        // An event without a command number in the README has no command line to look for in the
        // trace.
        if (rows[i][1].empty()) continue;
        std::string event = rows[i][0];
        // Puts a real file in the place of the word PATH, so "route PATH" becomes "route B_x.txt",
        // the route of two waypoints written above.
        if (event.ends_with(" PATH")) event.replace(event.size() - 4, 4, "B_x.txt");
        write_events("1 " + event + "\n");
        // The ok command ends the run with status 1, the others leave it at 0.
        EXPECT_EQ(run("--ticks 1 --events events.txt --trace trace.txt"), event == "ok" ? 1 : 0) << event;
        // The line break at the end keeps a number from matching as the beginning of a longer one.
        EXPECT_THAT(dir.read("trace.txt"), HasSubstr("command " + rows[i][1] + "\n")) << event;
    }
}

// All four options are given in this form, and each has an effect to look for: the number of state
// lines, the zoom in tick 2 and the two files.
TEST_F(HeadlessTest, AValueMayFollowTheOptionsNameAfterAnEqualsSign) {
    write_events("2 zoom-in\n");
    EXPECT_EQ(run("--ticks=3 --events=events.txt --state=state.txt --dump-tables=tables.json"), 0);
    const std::vector<std::string> states = lines_of("state.txt");
    ASSERT_EQ(states.size(), 3u);
    EXPECT_THAT(states[1], HasSubstr("\"map_width_nm\":4,"));
    EXPECT_THAT(dir.read("tables.json"), StartsWith("{\"initial_state\":"));
}

struct RunEnding {
    // Tells in a failure message which ending was tried.
    const char* how;
    const char* arguments;
    const char* events;
};

class KeptLogbookTest : public HeadlessTest, public testing::WithParamInterface<RunEnding> {};

TEST_P(KeptLogbookTest, EntriesThatCannotBeWrittenAreToldAtTheEndWithStatus3) {
    // A folder by the logbook's name cannot be opened for writing, not even by the superuser, whom
    // file permissions would not stop.
    fs::create_directory(dir.path() / "logbook.txt");  // the take-off at tick 11 cannot be written
    write_events(GetParam().events);
    // Status 3 takes precedence over the ending's own: the ok command alone would give 1 and the
    // other endings 0.
    EXPECT_EQ(run(std::string("--events events.txt ") + GetParam().arguments), 3) << GetParam().how;
    // The program reports the resolved path, so links on the way to the scratch folder have to be
    // resolved here as well.
    const std::string logbook = (fs::canonical(dir.path()) / "logbook.txt").string();
    // The first line comes when the entry fails, the others at the end, when the kept entries are
    // listed so that they are not lost with the program.
    EXPECT_EQ(err, "logbook: logbook.txt cannot be written, 1 entry kept\n"
                   "These logbook entries could not be written to " + logbook + ":\n"
                   "Start 10 0\n")
        << GetParam().how;
}

// Tick 20 is later than the take-off in tick 11, so by then there is an entry to keep in each
// case.
INSTANTIATE_TEST_SUITE_P(HoweverTheRunEnds, KeptLogbookTest,
                         testing::Values(RunEnding{"the end of --ticks", "--ticks 20", ""},
                                         RunEnding{"a close request", "", "20 close\n"},
                                         RunEnding{"the ok command", "", "20 ok\n"},
                                         RunEnding{"the automatic quit", "", ""}));

TEST_F(HeadlessTest, KeptEntriesAreTriedOnceMoreAtTheEnd) {
    fs::create_directory(dir.path() / "logbook.txt");
    // Tables far larger than a pipe holds: at the end of the run, after its last tick, the
    // program waits on the pipe until the tables are read.
    std::string waypoints;
    // With the 200 zones of 25 vertices below, this makes a tables document of more than 100000
    // bytes.
    for (int i = 0; i < 1000; ++i) waypoints += "POINT_" + std::to_string(i) + " 57.8 12.4 A\n";
    dir.write("waypoints.txt", waypoints);
    std::string zones;
    for (int i = 0; i < 200; ++i) {
        zones += "ZONE_" + std::to_string(i) + " CTR 118.1 TOWER D 0 2500";
        for (int vertex = 0; vertex < 25; ++vertex) {
            zones += " 57.8" + std::to_string(vertex) + " 12.4" + std::to_string(i);
        }
        zones += "\n";
    }
    dir.write("zones.txt", zones);
    const fs::path pipe = dir.path() / "tables.pipe";
    // The pipe has to exist before the program starts, otherwise the program would create a plain
    // file of that name and wait for nobody.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::string tables;
    // A thread of its own, because opening the pipe waits for the program to open the other end,
    // while run() keeps the test's thread until the program has ended.
    std::thread reader([&] {
        std::ifstream from_program(pipe, std::ios::binary);
        char first = 0;
        // No byte means that the pipe was closed without tables. The folder is then left in place,
        // and the checks below fail.
        if (!from_program.get(first)) return;
        // The run is past its last tick: from now on the logbook can be written.
        fs::remove(dir.path() / "logbook.txt");
        // The rest is read only after the folder is gone. Until then the program is held up by the
        // full pipe, so it cannot reach its last try at the logbook too early.
        tables = first + std::string(std::istreambuf_iterator<char>(from_program), {});
    });
    // A check that lets the test go on: leaving here with the reader not yet joined would end the
    // whole test program through std::terminate. Status 0 means that the kept entry was written
    // after all.
    EXPECT_EQ(run("--ticks 20 --dump-tables tables.pipe"), 0);
    // Should the program not have opened the pipe, the reader is let go.
    const int unblock = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
    // With nobody reading any more, the non-blocking open fails and there is nothing to close.
    // Otherwise closing gives the waiting reader the end of the file.
    if (unblock >= 0) close(unblock);
    // tables belongs to the reader until it is joined, so it is looked at only after this.
    reader.join();
    // More than the 65536 bytes that a Linux pipe holds by default, so the program did have to
    // wait for the reader.
    EXPECT_GT(tables.size(), size_t{100000});
    // The failure in tick 11 is told, but the list of unwritten entries is not, since none were
    // left at the end.
    EXPECT_EQ(err, "logbook: logbook.txt cannot be written, 1 entry kept\n");
    EXPECT_EQ(dir.read("logbook.txt"), "Start 10 0\r\n");
}

struct UndeliveredEvents {
    const char* arguments;
    const char* events;
    int status;
    // The whole of standard error, so an empty text means that nothing may be told.
    const char* message;
};

class UndeliveredEventsTest : public HeadlessTest, public testing::WithParamInterface<UndeliveredEvents> {};

TEST_P(UndeliveredEventsTest, AreToldOnStandardErrorAndTheStatusStays) {
    write_events(GetParam().events);
    EXPECT_EQ(run(std::string("--events events.txt ") + GetParam().arguments), GetParam().status);
    EXPECT_EQ(err, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    AfterTheLastTick, UndeliveredEventsTest,
    testing::Values(
        UndeliveredEvents{"--ticks 10", "3 zoom-in\n11 left\n", 0,
                          "simulator_pc_headless: events.txt:2: this event was never delivered: the run ended after "
                          "10 ticks\n"},
        UndeliveredEvents{"--ticks 10", "# close late\n40 close\n3 zoom-in\n30 left\n", 0,
                          "simulator_pc_headless: events.txt:4: this event and 1 later one were never delivered: "
                          "the run ended after 10 ticks\n"},
        UndeliveredEvents{"", "3 ok\n3 left\n9 close\n", 1,
                          "simulator_pc_headless: events.txt:2: this event and 1 later one were never delivered: "
                          "the run ended after 2 ticks\n"},
        UndeliveredEvents{"--ticks 0", "1 left\n", 0,
                          "simulator_pc_headless: events.txt:1: this event was never delivered: the run ended after "
                          "0 ticks\n"},
        UndeliveredEvents{"--ticks 10", "10 left\n", 0, ""}));

// The stream of --nmea file: is written from the folder the program started in, replaces a file
// there, and is the same for the same flight; without the option nothing of the flight changes.
TEST_F(HeadlessTest, AStreamFileIsTakenFromTheStartingFolderAndReplacesTheOneThere) {
    fs::create_directory(dir.path() / "data");
    for (const char* name : {"simul.txt", "waypoints.txt", "zones.txt"}) fs::copy_file(dir.path() / name, dir.path() / "data" / name);
    // Far longer than the new stream, so that old bytes left at the end would show in the count of
    // sentences or in the last one.
    dir.write("stream.nmea", std::string(100000, 'x'));
    ASSERT_EQ(run("--dir data --ticks 5 --state with.txt --nmea file:stream.nmea"), 0) << err;
    EXPECT_EQ(err, "");
    const std::vector<std::string> sentences = lines_of("stream.nmea");
    // Five ticks of 4 simulated seconds with three sentences for each second make 60.
    ASSERT_EQ(sentences.size(), 5u * 4 * 3);  // the fixture flies no route: no RMB
    EXPECT_THAT(sentences.front(), StartsWith("$GPRMC,"));
    EXPECT_THAT(sentences.back(), StartsWith("$PGRMZ,"));
    EXPECT_FALSE(fs::exists(dir.path() / "data" / "stream.nmea"));
    const std::string first = dir.read("stream.nmea");
    ASSERT_EQ(run("--dir data --ticks 5 --state without.txt --nmea file:again.nmea"), 0) << err;
    // Equal bytes from a second run show that the sentences depend on the simulated clock and not
    // on the time of day.
    EXPECT_EQ(dir.read("again.nmea"), first);
    // This run without the stream replaces the without.txt of the run before, and it is the one
    // compared with the state lines flown with the stream.
    ASSERT_EQ(run("--dir data --ticks 5 --state without.txt"), 0) << err;
    EXPECT_EQ(dir.read("without.txt"), dir.read("with.txt"));
}

struct BadCall {
    // Passed through the shell, so a case can give an empty argument as '' or let printf make
    // control bytes.
    std::string arguments;
    std::string events;
    // A part of the one line expected, since some messages also contain the path of the scratch
    // folder.
    std::string message;
};

class BadCallTest : public HeadlessTest, public testing::WithParamInterface<BadCall> {};

TEST_P(BadCallTest, FailsWithStatus2AndRunsNothing) {
    // Written in every case, even where no --events is given: the pty case relies on a file of
    // this name being there already.
    write_events(GetParam().events);
    // The trace is asked for first, so a run that had got under way would leave its file behind.
    EXPECT_EQ(run("--trace trace.txt " + GetParam().arguments), 2);
    // One line exactly: the reason is told once, and control bytes in an argument or an event do
    // not break it up.
    ASSERT_EQ(split_lines(err).size(), 1u) << err;
    EXPECT_THAT(err, HasSubstr(GetParam().message));
    EXPECT_FALSE(fs::exists(dir.path() / "trace.txt"));
    EXPECT_FALSE(fs::exists(dir.path() / "logbook.txt"));
}

// In the case of --scale 2 the limit applies to the largest width and height of the whole run:
// 6000 * 2 = 12000 from the resize, and 270 * 2 = 540 from the window's first size, not 10 * 2.
// The last case makes a line of 2 << 20 = 2097152 characters, twice the limit of 1048576.
INSTANTIATE_TEST_SUITE_P(
    OptionsAndEvents, BadCallTest,
    testing::Values(BadCall{"--speed 3", "", "unknown option --speed"}, BadCall{"--speed", "", "unknown option --speed"},
                    BadCall{"--ticks", "", "--ticks needs a value"}, BadCall{"--png ''", "", "--png needs a value"},
                    BadCall{"--ticks many", "", "--ticks needs a whole number"},
                    BadCall{"--dir no-such-folder", "", "cannot work in no-such-folder"},
                    BadCall{"--ticks 5 extra", "", "unexpected argument 'extra'"},
                    BadCall{"''", "", "unexpected argument ''"},
                    BadCall{"--ticks=", "", "--ticks needs a value"},
                    BadCall{"--help=yes", "", "--help takes no value"},
                    BadCall{"--state no-such-folder/state.txt", "", "cannot write"},
                    BadCall{"--dump-tables .", "", "cannot write"},
                    BadCall{"--png no-such-folder/map.png", "", "cannot write"},
                    BadCall{"--png .", "", "cannot write"},
                    // A folder that not even the superuser can write in.
                    BadCall{"--png /proc/map.png", "", "cannot write /proc/map.png"},
                    BadCall{"--frames /proc", "", "cannot write /proc/tick-0001.png"},
                    BadCall{"--track flight.kml", "", "--track needs a file named .igc or .gpx, not 'flight.kml'"},
                    BadCall{"--track no-such-folder/flight.igc", "", "cannot write"},
                    BadCall{"--track /proc/flight.gpx", "", "cannot write /proc/flight.gpx"},
                    BadCall{"--animation no-such-folder/flight.gif", "", "cannot write"},
                    BadCall{"--animation flight.gif --animation-every 0", "",
                            "--animation-every needs a whole number of 1 or more, not '0'"},
                    BadCall{"--animation-every 3", "", "--animation-every needs --animation"},
                    BadCall{"--scale 0", "", "--scale is a whole number from 1 to 8, not '0'"},
                    BadCall{"--scale 9", "", "--scale is a whole number from 1 to 8, not '9'"},
                    BadCall{"--scale 2x", "", "--scale is a whole number from 1 to 8, not '2x'"},
                    BadCall{"--scale 2 --png map.png --events events.txt", "3 resize 6000 10\n",
                            "--scale 2 makes pictures of 12000 x 540 pixels, more than 10000 a side"},
                    // The stream to other programs goes in real time; a file may be written on the virtual clock.
                    BadCall{"--nmea file:s.nmea --nmea tcp:0", "",
                            "--nmea 'tcp:0' needs --time-factor: other programs read the flight as it is flown"},
                    BadCall{"--xgps 127.0.0.1", "", "--xgps '127.0.0.1' needs --time-factor"},
                    BadCall{"--time-factor 3", "", "--time-factor is 1, 2, 4, 8, 16, 32 or 64, not '3'"},
                    BadCall{"--time-factor 64 --nmea udp:127.0.0.1", "",
                            "--nmea 'udp:127.0.0.1': a port follows the host, as udp:HOST:PORT"},
                    BadCall{"--nmea file:no-such-folder/s.nmea", "", "--nmea 'file:no-such-folder/s.nmea': cannot write "},
                    BadCall{"--nmea file:.", "", "--nmea 'file:.': cannot write "},
                    BadCall{"--time-factor 64 --nmea pty:events.txt", "",
                            "/events.txt: File exists"},
                    BadCall{"--time-factor 64 --nmea serial:/dev/no-such-line", "",
                            "--nmea 'serial:/dev/no-such-line': cannot open /dev/no-such-line"},
                    BadCall{"--replay missing.igc", "",
                            "simulator_pc_headless: missing.igc cannot be opened: it is not a plain file that can be read"},
                    BadCall{"--follow udp:0 --time-factor 2", "", "--time-factor cannot be 2 with --follow"},
                    BadCall{"--follow serial:", "", "--follow 'serial:': the device is empty"},
                    BadCall{"--airspace-report no-such-folder/report.csv", "", "cannot write"},
                    BadCall{"--events events.txt", "1 zoom-in\n2 fly-away\n", "events.txt:2: unknown command 'fly-away'"},
                    BadCall{"--events events.txt", "0 left\n", "events.txt:1: the tick must be"},
                    BadCall{"--events events.txt", "x left\n", "events.txt:1: the tick must be"},
                    BadCall{"--events events.txt", "3 route\n", "events.txt:1: 'route' needs the path"},
                    BadCall{"--events events.txt", "3 resize 0 10\n", "events.txt:1: 'resize' needs"},
                    BadCall{"--events events.txt", "3 ok now\n", "events.txt:1: 'ok' takes no argument"},
                    BadCall{"--events events.txt", "3 autopilot on\n", "events.txt:1: 'autopilot' takes no argument"},
                    BadCall{"--events missing.txt", "", "cannot read events file missing.txt"},
                    BadCall{"--events events.txt", "1 \x1b[2Jfly\n", "events.txt:1: unknown command '\\x1B[2Jfly'"},
                    BadCall{"\"$(printf 'x\\033]0;owned\\007')\"", "", "unexpected argument 'x\\x1B]0;owned\\x07'"},
                    // A file without end would fill the memory.
                    BadCall{"--events /dev/zero", "", "cannot read events file /dev/zero"},
                    BadCall{"--events events.txt", "1 left\n2 route " + std::string(2 << 20, 'B') + "\n",
                            "events.txt:2: longer than 1048576 characters"}));

}  // namespace
