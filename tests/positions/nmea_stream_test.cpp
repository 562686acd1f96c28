// A live NMEA stream read a tick at a time: the newest fix of what arrived, the GGA altitude of its
// time, lines split across reads, lines too long, and no more than the newest 8 KiB read.
#include "positions/nmea_stream.h"

#include <gtest/gtest.h>

#include "positions/nmea_sentences.h"

namespace {

using positions::LiveFix;
using positions::NmeaStreamReading;

// A sentence as a receiver sends it: the body with its checksum and CR LF.
std::string sentence(const std::string& body) {
    return "$" + body + "*" + positions::nmea_checksum(body) + "\r\n";
}

std::string rmc(const std::string& time, const std::string& latitude = "5824.0000", const std::string& status = "A",
                const std::string& date = "010203") {
    return sentence("GPRMC," + time + "," + status + "," + latitude + ",N,01530.0000,E,110.0,60.0," + date + ",,,A");
}

std::string gga(const std::string& time, const std::string& altitude_m, const std::string& quality = "1") {
    return sentence("GNGGA," + time + ",5824.0000,N,01530.0000,E," + quality + ",08,1.0," + altitude_m + ",M,0.0,M,,");
}

TEST(NmeaStream, GivesTheNewestFixWithTheAltitudeOfItsTime) {
    NmeaStreamReading reading;
    const std::optional<LiveFix> fix = positions::read_nmea_stream(
        reading, gga("120000.00", "100.0") + rmc("120000.00", "5824.0000") + rmc("120001.50", "5825.0000") +
                     gga("120001.50", "150.0") + sentence("GPGSV,1,1,01,04,45,090,40"));
    ASSERT_TRUE(fix);
    EXPECT_EQ(fix->latitude, 58 + 25.0 / 60);
    EXPECT_EQ(fix->longitude, 15.5);
    EXPECT_EQ(fix->altitude_ft, 150 / 0.3048);
    EXPECT_EQ(fix->time.whole_s, 12 * 3600 + 1);
    EXPECT_EQ(fix->time.fraction, 0.5);
    EXPECT_EQ(fix->day, *positions::day_of({2003, 2, 1}));
    // Nothing new, nothing given.
    EXPECT_FALSE(positions::read_nmea_stream(reading, ""));
    EXPECT_FALSE(positions::read_nmea_stream(reading, gga("120002.00", "160.0")));
    // The GGA of the last read stands for the RMC of its time in this one.
    const std::optional<LiveFix> next = positions::read_nmea_stream(reading, rmc("120002.00"));
    ASSERT_TRUE(next);
    EXPECT_EQ(next->altitude_ft, 160 / 0.3048);
}

TEST(NmeaStream, InterpretsOnlyFixesWithAPositionAndRightChecksums) {
    NmeaStreamReading reading;
    std::string broken = rmc("120003.00");
    broken[20] = '9';
    EXPECT_FALSE(positions::read_nmea_stream(
        reading, rmc("120000.00", "5824.0000", "V") + broken + "$GPRMC,120004.00,A,5824.0000,N,01530.0000,E,1,2,010203,,,A\r\n" +
                     rmc("120005.00", "58x4.0000") + "garbage\r\n\r\n"));
    // A fix without an altitude of its time, and without a date, stays a fix.
    const std::optional<LiveFix> fix =
        positions::read_nmea_stream(reading, gga("120005.00", "100.0", "0") + gga("120004.00", "100.0") +
                                                 rmc("120005.00", "5824.0000", "A", ""));
    ASSERT_TRUE(fix);
    EXPECT_EQ(fix->altitude_ft, std::nullopt);
    EXPECT_EQ(fix->day, std::nullopt);
}

TEST(NmeaStream, ALineSplitAcrossReadsIsReadWhole) {
    NmeaStreamReading reading;
    const std::string whole = rmc("120000.00");
    EXPECT_FALSE(positions::read_nmea_stream(reading, whole.substr(0, 30)));
    EXPECT_FALSE(positions::read_nmea_stream(reading, whole.substr(30, 20)));
    EXPECT_TRUE(positions::read_nmea_stream(reading, whole.substr(50)));
    // A line end of CR alone ends a line too.
    const std::string body = whole.substr(0, whole.size() - 2);
    EXPECT_TRUE(positions::read_nmea_stream(reading, body + "\r"));
}

TEST(NmeaStream, DropsLinesLongerThanASentence) {
    NmeaStreamReading reading;
    // 83 characters: a sentence's 82 and one more, right checksum and all.
    const std::string long_body = "GPRMC,120000.00,A,5824.0000,N,01530.0000,E,110.0,60.0,010203,,,A,xxxxxxxxxxxxxx";
    const std::string long_line = sentence(long_body);
    ASSERT_EQ(long_line.size() - 2, 83u);
    EXPECT_FALSE(positions::read_nmea_stream(reading, long_line));
    // A long line split across reads: its end, which looks like a sentence, is not read either.
    const std::string tail = rmc("120001.00");
    EXPECT_FALSE(positions::read_nmea_stream(reading, std::string(100, 'x')));
    EXPECT_FALSE(positions::read_nmea_stream(reading, std::string(100, 'x') + tail.substr(0, tail.size() - 2)));
    EXPECT_EQ(reading.incomplete_line, "");
    EXPECT_TRUE(positions::read_nmea_stream(reading, "\n" + tail));
}

TEST(NmeaStream, ReadsOnlyTheNewest8KiBOfARead) {
    // A fix at the start of a flood is not read, one at its end is.
    std::string flood = rmc("120000.00", "1000.0000");
    while (flood.size() < 20000) flood += sentence("GPGSV,1,1,01,04,45,090,40");
    NmeaStreamReading reading;
    EXPECT_FALSE(positions::read_nmea_stream(reading, flood));
    const std::optional<LiveFix> fix = positions::read_nmea_stream(reading, flood + rmc("120001.00", "2000.0000"));
    ASSERT_TRUE(fix);
    EXPECT_EQ(fix->latitude, 20);
    // The newest 8 KiB begin in the middle of a line: that line is not read.
    std::string cut = rmc("120002.00", "3000.0000");
    cut = cut.substr(cut.size() - 40) + std::string(positions::newest_stream_bytes - 40, '\n');
    EXPECT_FALSE(positions::read_nmea_stream(reading, std::string(1000, 'x') + cut));
    // A line kept from the last read is older than 8 KiB of newer ones.
    EXPECT_FALSE(positions::read_nmea_stream(reading, rmc("120003.00").substr(0, 40)));
    EXPECT_FALSE(positions::read_nmea_stream(reading, rmc("120003.00").substr(40) + std::string(9000, '\n')));
}

}  // namespace
