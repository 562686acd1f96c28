// The sentences of the position stream: their exact forms, the bounds and roundings that keep each
// field within its width, and the same bytes as the file of sentences that an independent reader
// (check_stream_sentences.py, with pynmea2) reads back to the fixes of stream_fixes.tsv.
#include "positions/nmea_sentences.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

namespace {

using positions::LegSteering;
using positions::StreamFix;

constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

std::string rmc(const StreamFix& fix) {
    std::string text;
    positions::append_rmc(text, fix);
    return text;
}
std::string gga(const StreamFix& fix) {
    std::string text;
    positions::append_gga(text, fix);
    return text;
}
std::string pgrmz(const StreamFix& fix) {
    std::string text;
    positions::append_pgrmz(text, fix);
    return text;
}
std::string rmb(const LegSteering& leg) {
    std::string text;
    positions::append_rmb(text, leg);
    return text;
}

// The field of a sentence, counted from 0 for its $ and name, up to the checksum.
std::string field(const std::string& sentence, int index) {
    const std::string body = sentence.substr(0, sentence.find('*'));
    std::istringstream fields(body);
    std::string value;
    for (int i = 0; i <= index; ++i) std::getline(fields, value, ',');
    return value;
}

const StreamFix demo_fix{58.4, 15.5, 1500, 110, 60, 0, 36004};

TEST(NmeaSentences, AFixIsRmcGgaAndPgrmzInTheirForms) {
    EXPECT_EQ(rmc(demo_fix), "$GPRMC,100004.00,A,5824.0000,N,01530.0000,E,110.0,60.0,010100,,,A*61\r\n");
    EXPECT_EQ(gga(demo_fix), "$GPGGA,100004.00,5824.0000,N,01530.0000,E,1,08,1.0,457.2,M,0.0,M,,*58\r\n");
    EXPECT_EQ(pgrmz(demo_fix), "$PGRMZ,1500,f,3*2F\r\n");
    std::string all;
    positions::append_fix_sentences(all, demo_fix, nullptr);
    EXPECT_EQ(all, rmc(demo_fix) + gga(demo_fix) + pgrmz(demo_fix));
}

TEST(NmeaSentences, ALegIsRmbAfterTheFix) {
    const LegSteering leg{"FIELD", "ROXA", 58.45, 15.6653, 0.12, 4.53, 61.2, 109.8, false};
    EXPECT_EQ(rmb(leg), "$GPRMB,A,0.12,L,FIELD,ROXA,5827.000,N,01539.918,E,4.5,61.2,109.8,V*41\r\n");
    std::string all;
    positions::append_fix_sentences(all, demo_fix, &leg);
    EXPECT_EQ(all, rmc(demo_fix) + gga(demo_fix) + pgrmz(demo_fix) + rmb(leg));
}

TEST(NmeaSentences, APositionBeyondAPoleIsNoFixWithEmptyPositionFields) {
    const StreamFix beyond{90.5, 12, 30000, 400, 0, 0, -1};
    EXPECT_EQ(rmc(beyond), "$GPRMC,235959.00,V,,,,,400.0,0.0,311299,,,N*79\r\n");
    EXPECT_EQ(gga(beyond), "$GPGGA,235959.00,,,,,0,08,1.0,9144.0,M,0.0,M,,*56\r\n");
    for (const double latitude : {-90.0001, not_a_number, infinity}) {
        EXPECT_EQ(field(rmc({latitude, 12, 0, 0, 0, 0, 0}), 2), "V") << latitude;
    }
    EXPECT_EQ(field(rmc({12, not_a_number, 0, 0, 0, 0, 0}), 2), "V");
    EXPECT_EQ(field(rmc({90, 12, 0, 0, 0, 0, 0}), 3), "9000.0000");  // the pole itself is a place
    EXPECT_EQ(positions::xgps_datagram(beyond), std::nullopt);
}

struct FieldCase {
    StreamFix fix;
    int field;  // of RMC
    const char* expected;
};

class RmcField : public testing::TestWithParam<FieldCase> {};

TEST_P(RmcField, IsRoundedWithinItsWidth) {
    EXPECT_EQ(field(rmc(GetParam().fix), GetParam().field), GetParam().expected) << rmc(GetParam().fix);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, RmcField,
    testing::Values(
        // Tracks within [0, 360) after the rounding.
        FieldCase{{1, 1, 0, 100, 359.96, 0, 0}, 8, "0.0"}, FieldCase{{1, 1, 0, 100, 359.94, 0, 0}, 8, "359.9"},
        FieldCase{{1, 1, 0, 100, -0.04, 0, 0}, 8, "0.0"}, FieldCase{{1, 1, 0, 100, 720.5, 0, 0}, 8, "0.5"},
        FieldCase{{1, 1, 0, 100, not_a_number, 0, 0}, 8, ""},
        // Speeds up to 9999.9, never negative.
        FieldCase{{1, 1, 0, 9999.96, 0, 0, 0}, 7, "9999.9"}, FieldCase{{1, 1, 0, infinity, 0, 0, 0}, 7, "9999.9"},
        FieldCase{{1, 1, 0, -0.0001, 0, 0, 0}, 7, "0.0"}, FieldCase{{1, 1, 0, 0.04, 0, 0, 0}, 7, "0.0"},
        // Minutes that round to 60 carry into the degrees, at the date line too.
        FieldCase{{45.99999999, 0, 0, 0, 0, 0, 0}, 3, "4600.0000"},
        FieldCase{{0, -7.99999999, 0, 0, 0, 0, 0}, 5, "00800.0000"},
        FieldCase{{0, 179.99999999, 0, 0, 0, 0, 0}, 5, "18000.0000"},
        // A hemisphere is that of the rounded value: nothing south of 0.
        FieldCase{{-0.000000001, 0, 0, 0, 0, 0, 0}, 4, "N"}, FieldCase{{-0.00001, 0, 0, 0, 0, 0, 0}, 4, "S"},
        // Longitudes wound beyond the date line are written within it.
        FieldCase{{0, 181.5, 0, 0, 0, 0, 0}, 5, "17830.0000"}, FieldCase{{0, 181.5, 0, 0, 0, 0, 0}, 6, "W"},
        FieldCase{{0, -540.25, 0, 0, 0, 0, 0}, 5, "17945.0000"}, FieldCase{{0, -540.25, 0, 0, 0, 0, 0}, 6, "E"},
        FieldCase{{0, -180, 0, 0, 0, 0, 0}, 6, "W"},
        // The date by the date rule, on a recorded flight's own day.
        FieldCase{{0, 0, 0, 0, 0, 1127, 86405}, 1, "000005.00"}, FieldCase{{0, 0, 0, 0, 0, 1127, 86405}, 9, "020203"}));

TEST(NmeaSentences, AltitudesStayWithinTheirFields) {
    EXPECT_EQ(field(gga({1, 1, 1e30, 0, 0, 0, 0}), 9), "999999.9");
    EXPECT_EQ(field(gga({1, 1, -1e30, 0, 0, 0, 0}), 9), "-99999.9");
    EXPECT_EQ(field(gga({1, 1, not_a_number, 0, 0, 0, 0}), 9), "");
    EXPECT_EQ(field(pgrmz({1, 1, 1e30, 0, 0, 0, 0}), 1), "999999");
    EXPECT_EQ(field(pgrmz({1, 1, -1e30, 0, 0, 0, 0}), 1), "-99999");
    EXPECT_EQ(field(pgrmz({1, 1, 1500.5, 0, 0, 0, 0}), 1), "1501");  // halves away from zero
    EXPECT_EQ(field(pgrmz({1, 1, not_a_number, 0, 0, 0, 0}), 1), "");
}

TEST(NmeaSentences, NamesAreTheirFirstEightBytesWithReservedOnesMadeUnderscores) {
    EXPECT_EQ(positions::nmea_name_field("VERYLONGNAME"), "VERYLONG");
    EXPECT_EQ(positions::nmea_name_field("A B$C*D,E"), "A_B_C_D_");
    EXPECT_EQ(positions::nmea_name_field("!\\^~x"), "____x");
    EXPECT_EQ(positions::nmea_name_field("\xc3\x96REBRO\x01\x7f"), "__REBRO_");
    EXPECT_EQ(positions::nmea_name_field(""), "");
}

TEST(NmeaSentences, TheLongestRmbFitsInASentence) {
    // Every field at its widest: the longest names, south and west, every number at its bound.
    const LegSteering widest{"ABCDEFGHIJ", "KLMNOPQRST", -89.99, -179.99, -1e9, 1e9, 359.9, -1e9, true};
    const std::string sentence = rmb(widest);
    EXPECT_EQ(sentence, "$GPRMB,A,9.99,R,ABCDEFGH,KLMNOPQR,8959.400,S,17959.400,W,999.9,359.9,-999.9,A*0C\r\n");
    EXPECT_LE(sentence.size(), positions::longest_nmea_sentence);
    EXPECT_EQ(field(rmb({"", "", 0, 0, 0, 0, 0, 1e9, false}), 12), "9999.9");
}

TEST(XgpsDatagrams, AreTheProtocolsSixFields) {
    EXPECT_EQ(positions::xgps_datagram({58.4, 15.5, 1500, 110, 60, 0, 0}),
              "XGPSSimulator_PC,15.500000,58.400000,457.2,60.00,56.6");
    // The track within 0 and 359.99, the longitude within the date line, the speed bounded as RMC's.
    EXPECT_EQ(positions::xgps_datagram({-1, 181.5, 0, 1e9, 359.996, 0, 0}),
              "XGPSSimulator_PC,-178.500000,-1.000000,0.0,0.00,5144.4");
}

// The fixes of the table, as the lines of stream_fixes.tsv give them: a name's byte as \xHH.
std::string unescaped(const std::string& text) {
    std::string name;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "\\x") == 0 && i + 3 < text.size()) {
            name += static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else {
            name += text[i];
        }
    }
    return name;
}

double number(const std::string& text) {
    double value = 0;
    const char* begin = text.data() + (text.rfind('+', 0) == 0 ? 1 : 0);
    std::from_chars(begin, text.data() + text.size(), value);
    return value;
}

std::string file_text(const char* path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(NmeaSentences, TheTableOfFixesGivesTheFileThatTheIndependentReaderReads) {
    std::ifstream table(POSITIONS_FIXTURES "/stream_fixes.tsv", std::ios::binary);
    ASSERT_TRUE(table) << "no " POSITIONS_FIXTURES "/stream_fixes.tsv";
    std::string sentences;
    std::string datagrams;
    std::string line;
    int fixes = 0;
    while (std::getline(table, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cells;
        std::istringstream fields(line);
        std::string cell;
        while (std::getline(fields, cell, '\t')) cells.push_back(cell);
        ASSERT_TRUE(cells.size() == 7 || cells.size() == 16) << line;
        const StreamFix fix{number(cells[0]), number(cells[1]), number(cells[2]), number(cells[3]), number(cells[4]),
                            static_cast<int64_t>(number(cells[5])), static_cast<int64_t>(number(cells[6]))};
        const std::string origin = cells.size() == 16 ? unescaped(cells[7]) : "";
        const std::string destination = cells.size() == 16 ? unescaped(cells[8]) : "";
        std::optional<LegSteering> leg;
        if (cells.size() == 16) {
            leg = LegSteering{origin,           destination,       number(cells[9]),  number(cells[10]),
                              number(cells[11]), number(cells[12]), number(cells[13]), number(cells[14]),
                              cells[15] == "A"};
        }
        const size_t start = sentences.size();
        positions::append_fix_sentences(sentences, fix, leg ? &*leg : nullptr);
        std::istringstream written(sentences.substr(start));
        std::string sentence;
        while (std::getline(written, sentence)) EXPECT_LE(sentence.size() + 1, positions::longest_nmea_sentence) << sentence;
        datagrams += positions::xgps_datagram(fix).value_or("(none)") + "\n";
        ++fixes;
    }
    EXPECT_EQ(fixes, 31);
    // What is written now, when it is not the fixture's, to compare with it or to take its place.
    for (const auto& [written, name] : {std::pair{sentences, "stream_sentences.nmea"}, std::pair{datagrams, "stream_xgps.txt"}}) {
        if (written == file_text((std::string(POSITIONS_FIXTURES "/") + name).c_str())) continue;
        const std::string now = testing::TempDir() + name;
        std::ofstream(now, std::ios::binary) << written;
        ADD_FAILURE() << "what is written now is not fixtures/" << name << ": see " << now;
    }
}

}  // namespace
