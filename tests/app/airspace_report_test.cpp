// The airspace report: its lines as the aircraft enters and leaves zones, in their order, quoted as
// comma-separated values are, and the zones still entered at the end.
#include "app/airspace_report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/zones.h"
#include "files/files.h"
#include "sim/aircraft.h"
#include "state/records.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// A square outline of half a degree around a point, with its limits.
Zone square(const std::string& name, float latitude, float longitude, int32_t lower_ft, int32_t upper_ft,
            ZoneClass zone_class) {
    Zone zone;
    zone.name = name;
    zone.zone_class = zone_class;
    zone.lower_limit_ft = lower_ft;
    zone.upper_limit_ft = upper_ft;
    zone.vertex_count = 4;
    const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    for (int i = 0; i < 4; ++i) {
        zone.vertex_lat[i] = latitude + corners[i][0];
        zone.vertex_lon[i] = longitude + corners[i][1];
    }
    return zone;
}

class AirspaceReportTest : public testing::Test {
protected:
    void SetUp() override {
        reset_records();
        // The first zone of the table lies apart; the two others overlap around 10 N 20 E.
        zone_table.zones[0] = square("APART", 12, 20, 0, 3000, 6);
        zone_table.zones[1] = square("CTR,NORTH", 10, 20, 0, 2000, 3);
        zone_table.zones[2] = square("TMA \"A\"", 10, 20, 1500, 9500, 2);
        zone_table.count = 3;
        std::string removed;
        std::string error;
        ASSERT_TRUE(start_airspace_report("report.csv", removed, error)) << error;
        EXPECT_TRUE(fs::exists(files::own_temporary_path("report.csv")));
        EXPECT_FALSE(fs::exists("report.csv"));
    }
    void TearDown() override { reset_records(); }

    void tick_at(float latitude, float longitude, float altitude_ft, int32_t clock_s) {
        aircraft.latitude = latitude;
        aircraft.longitude = longitude;
        aircraft.altitude_ft = altitude_ft;
        aircraft.cos_lat = 0.9848f;
        aircraft.clock_s = clock_s;
        report_airspace();
    }

    ScratchDir dir;
};

TEST_F(AirspaceReportTest, TellsEachZoneEnteredAndLeftLeavesFirstInTheTablesOrder) {
    tick_at(8, 20, 1800, 36004);    // in none
    tick_at(10, 20, 1800, 36008);   // in both around 10 N 20 E
    tick_at(10, 20, 2500, 36012);   // above the control zone, still in the terminal area
    tick_at(12, 20, 2500, 36016);   // out of the terminal area, into the zone apart
    tick_at(12, 20, 3500, 36020);   // above the zone apart
    tick_at(10.1f, 20.2f, 1000, 36024);  // under the terminal area, in the control zone
    std::string error;
    ASSERT_TRUE(finish_airspace_report(error)) << error;
    EXPECT_FALSE(fs::exists(files::own_temporary_path("report.csv")));
    EXPECT_EQ(dir.read("report.csv"),
              "clock,event,zone,class,lower_ft,upper_ft,latitude,longitude,altitude_ft\n"
              "36008,enter,\"CTR,NORTH\",D,0,2000,10,20,1800\n"
              "36008,enter,\"TMA \"\"A\"\"\",C,1500,9500,10,20,1800\n"
              "36012,leave,\"CTR,NORTH\",D,0,2000,10,20,2500\n"
              "36016,leave,\"TMA \"\"A\"\"\",C,1500,9500,12,20,2500\n"
              "36016,enter,APART,G,0,3000,12,20,2500\n"
              "36020,leave,APART,G,0,3000,12,20,3500\n"
              "36024,enter,\"CTR,NORTH\",D,0,2000,10.1000004,20.2000008,1000\n"
              "36024,end,\"CTR,NORTH\",D,0,2000,10.1000004,20.2000008,1000\n");
}

TEST_F(AirspaceReportTest, AnOutlineOfFewerThanThreeVerticesIsNeverEnteredAndEveryZoneOfTheTableCounts) {
    zone_table.zones[0].vertex_count = 2;
    // A zone far beyond the 2 degrees at which the map draws one counts as any other.
    zone_table.zones[3] = square("FAR", 40, 60, 0, 99999, 0);
    zone_table.count = 4;
    tick_at(12, 20, 1000, 7);
    tick_at(40, 60, -5, 11);
    tick_at(40, 60, 0, 15);
    std::string error;
    ASSERT_TRUE(finish_airspace_report(error)) << error;
    EXPECT_EQ(dir.read("report.csv"),
              "clock,event,zone,class,lower_ft,upper_ft,latitude,longitude,altitude_ft\n"
              "15,enter,FAR,A,0,99999,40,60,0\n"
              "15,end,FAR,A,0,99999,40,60,0\n");
}

TEST(CsvField, QuotesOnlyWhatNeedsIt) {
    EXPECT_EQ(csv_field("FIELD_CTR"), "FIELD_CTR");
    EXPECT_EQ(csv_field("A,B"), "\"A,B\"");
    EXPECT_EQ(csv_field("say \"hi\""), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(csv_field("CR\rLF\n"), "\"CR\rLF\n\"");
    EXPECT_EQ(csv_field(""), "");
}

TEST(AirspaceReportFile, OneThatCannotBePutInPlaceIsToldAndLeavesNothing) {
    reset_records();
    const ScratchDir dir;
    std::string removed;
    std::string error;
    ASSERT_TRUE(start_airspace_report("flight.csv", removed, error)) << error;
    fs::create_directory("flight.csv");  // made in its place during the run
    EXPECT_FALSE(finish_airspace_report(error));
    EXPECT_EQ(error, "cannot write flight.csv");
    EXPECT_EQ(airspace_report.file, nullptr);
    EXPECT_TRUE(fs::is_directory("flight.csv"));
    EXPECT_FALSE(fs::exists(files::own_temporary_path("flight.csv")));
}

TEST(AirspaceReportFile, OneThatCannotBeMadeIsTold) {
    reset_records();
    const ScratchDir dir;
    std::string removed;
    std::string error;
    EXPECT_FALSE(start_airspace_report("no-such-folder/report.csv", removed, error));
    EXPECT_EQ(error, "cannot write no-such-folder/report.csv");
    EXPECT_EQ(airspace_report.file, nullptr);
}

}  // namespace
