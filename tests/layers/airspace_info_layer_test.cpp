// The line of the airspace ahead: the zone the aircraft is in, else the first zone of the table
// that its track enters within the map's width at an altitude within the zone's limits, its
// distance and the time to it, the others counted; and where it is drawn.
#include "layers/airspace_info_layer.h"

#include "data/zones.h"
#include "layer_fixture.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class AirspaceInfoTest : public LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        aircraft.altitude_ft = 1500;
        aircraft.ground_speed_kt = 120;
        aircraft.track_rad = 0;  // north
    }

    // A square 2 NM a side whose southern edge lies the given distance north of the aircraft, across
    // its track; a negative distance puts the aircraft inside.
    static Zone& add_square_ahead(const char* name, double south_nm, int32_t lower_ft = 0, int32_t upper_ft = 2000,
                                  ZoneClass zone_class = 3) {
        Zone& zone = zone_table.zones[zone_table.count++];
        zone.name = name;
        zone.zone_class = zone_class;
        zone.lower_limit_ft = lower_ft;
        zone.upper_limit_ft = upper_ft;
        const float south = north_of_aircraft(south_nm);
        const float north = north_of_aircraft(south_nm + 2);
        const float west = east_of_aircraft(-1);
        const float east = east_of_aircraft(1);
        zone.vertex_count = 4;
        zone.vertex_lat = {south, north, north, south};
        zone.vertex_lon = {west, west, east, east};
        return zone;
    }
};

TEST_F(AirspaceInfoTest, InsideAZoneTellsItsNameClassAndLimits) {
    add_square_ahead("FIELD_CTR", -1);
    EXPECT_EQ(airspace_info_line(), "IN FIELD_CTR D 0-2000");
}

TEST_F(AirspaceInfoTest, AheadTellsTheDistanceAlongTheTrackAndTheTimeAtTheGroundSpeed) {
    // 1.5 NM at 120 kt: 45 s.
    add_square_ahead("FIELD_CTR", 1.5);
    EXPECT_EQ(airspace_info_line(), "FIELD_CTR D 0-2000 1.5 NM 0:45");
    aircraft.ground_speed_kt = 0;
    EXPECT_EQ(airspace_info_line(), "FIELD_CTR D 0-2000 1.5 NM --:--");
    // To the nearest second, which has two digits.
    aircraft.ground_speed_kt = 7;
    EXPECT_EQ(airspace_info_line(), "FIELD_CTR D 0-2000 1.5 NM 12:51");  // 771.4 s
    aircraft.ground_speed_kt = 0.001f;
    EXPECT_EQ(airspace_info_line(), "FIELD_CTR D 0-2000 1.5 NM --:--");  // beyond any flight
}

TEST_F(AirspaceInfoTest, OnlyAZoneWhoseLimitsHoldTheAltitudeWithinTheMapsWidthCounts) {
    add_square_ahead("ABOVE", 1, 2500, 9500, 2);
    add_square_ahead("BELOW", 2, 0, 1000, 10);
    add_square_ahead("FAR", 8.5);  // the map is 8 NM wide
    EXPECT_EQ(airspace_info_line(), "");
    set_map_width(16);
    EXPECT_EQ(airspace_info_line(), "FAR D 0-2000 8.5 NM 4:15");
    // At the limits themselves the altitude is within them.
    aircraft.altitude_ft = 2500;
    EXPECT_EQ(airspace_info_line(), "ABOVE C 2500-9500 1.0 NM 0:30");
}

TEST_F(AirspaceInfoTest, ALaterZoneOfTheTableIsCountedAfterTheFirst) {
    add_square_ahead("FAR_FIRST", 5);
    add_square_ahead("NEAR", 1);
    add_square_ahead("NEARER", 0.5);
    EXPECT_EQ(airspace_info_line(), "FAR_FIRST D 0-2000 5.0 NM 2:30 +2");
    // Inside a zone, the zones ahead are not told; several around the aircraft are counted.
    add_square_ahead("AROUND", -1, 0, 3000, 4);
    EXPECT_EQ(airspace_info_line(), "IN AROUND E 0-3000");
    add_square_ahead("ALSO_AROUND", -0.5, 1000, 2000, 7);
    EXPECT_EQ(airspace_info_line(), "IN AROUND E 0-3000 +1");
}

TEST_F(AirspaceInfoTest, InsideAnOutlineButNotItsLimitsTheNextZoneAheadIsTold) {
    add_square_ahead("TMA", -1, 2500, 9500, 2);
    add_square_ahead("CTR", 0.8);
    EXPECT_EQ(airspace_info_line(), "CTR D 0-2000 0.8 NM 0:24");
}

TEST_F(AirspaceInfoTest, ALineTooLongGivesUpTheEndOfTheNameAndKeepsTheRest) {
    add_square_ahead("NINETEEN_CHARACTERS", 1, -99999, 99999, 9);
    add_square_ahead("SECOND", 2);
    EXPECT_EQ(airspace_info_line(), "NINE P -99999-99999 1.0 NM 0:30 +1");
    EXPECT_EQ(airspace_info_line().size(), airspace_info_length);
    // Zoomed far out, even the rest is too long: the line is cut at its end.
    aircraft.ground_speed_kt = 0;
    zone_table.count = 1;
    set_map_width(0x1p127f);
    const float south = north_of_aircraft(1e33);
    const float north = north_of_aircraft(2e33);
    zone_table.zones[0].vertex_lat = {south, north, north, south};
    const std::string far = airspace_info_line();
    EXPECT_EQ(far.size(), airspace_info_length) << far;
    EXPECT_EQ(far.rfind(" P -99999-99999 ", 0), 0u) << far;
}

TEST_F(AirspaceInfoTest, TheClassLetterIsTheTablesAndAnIndexBeyondItAQuestionMark) {
    add_square_ahead("R1", -1, 0, 2000, 10);
    EXPECT_EQ(airspace_info_line(), "IN R1 R 0-2000");
    zone_table.zones[0].zone_class = 11;
    EXPECT_EQ(airspace_info_line(), "IN R1 ? 0-2000");
}

TEST_F(AirspaceInfoTest, IsDrawnAboveTheAltitudeReadoutAndNotAtAllWithNothingToTell) {
    draw_airspace_info_layer();
    EXPECT_THAT(drawn(), IsEmpty());
    add_square_ahead("CTR", -1);
    draw_airspace_info_layer();
    EXPECT_THAT(drawn(), ElementsAre(traced_text(text_place::airspace_info, "IN CTR D 0-2000")));
}

}  // namespace
