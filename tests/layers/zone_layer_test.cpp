#include "layers/zone_layer.h"

#include "data/zones.h"
#include "layer_fixture.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class ZoneLayerTest : public LayerTest {
protected:
    // A zone of the given vertices (latitude, longitude) and limits.
    static Zone& add_zone(std::vector<std::pair<float, float>> vertices, int32_t lower_ft = 0, int32_t upper_ft = 2500) {
        Zone& zone = zone_table.zones[zone_table.count++];
        zone.lower_limit_ft = lower_ft;
        zone.upper_limit_ft = upper_ft;
        zone.vertex_count = int32_t(vertices.size());
        for (size_t i = 0; i < vertices.size(); ++i) {
            zone.vertex_lat[i] = vertices[i].first;
            zone.vertex_lon[i] = vertices[i].second;
        }
        return zone;
    }

    // A triangle ahead of the aircraft, all of its vertices visible.
    void add_triangle_ahead(int32_t lower_ft, int32_t upper_ft) {
        add_zone({{north_of_aircraft(1), east_of_aircraft(-1)},
                  {north_of_aircraft(2), east_of_aircraft(0)},
                  {north_of_aircraft(1), east_of_aircraft(1)}},
                 lower_ft, upper_ft);
    }
};

struct ColourCase {
    float altitude_ft;
    const char* colour;
};

class ZoneColourTest : public ZoneLayerTest, public testing::WithParamInterface<ColourCase> {};

TEST_P(ZoneColourTest, TellsWhereTheAircraftIsAgainstTheLimits) {
    aircraft.altitude_ft = GetParam().altitude_ft;
    add_triangle_ahead(1000, 2500);
    draw_zone_layer();
    const std::vector<std::string> lines = drawn();
    ASSERT_EQ(lines.size(), 3u);
    for (const std::string& line : lines) EXPECT_EQ(parse_line(line).colour, GetParam().colour);
}

INSTANTIATE_TEST_SUITE_P(Altitudes, ZoneColourTest,
                         testing::Values(ColourCase{999, "0 0 255 copy"}, ColourCase{1000, "255 0 0 copy"},
                                         ColourCase{1700, "255 0 0 copy"}, ColourCase{2500, "255 0 0 copy"},
                                         ColourCase{2501, "0 0 0 copy"}));

TEST_F(ZoneLayerTest, AClosedOutlineRunsFromTheLastVertexThroughAllOfThem) {
    add_triangle_ahead(0, 2500);
    draw_zone_layer();
    const std::vector<std::string> lines = drawn();
    ASSERT_EQ(lines.size(), 3u);
    // Each line starts where the one before ended, and the last ends where the first began.
    for (size_t i = 0; i < 3; ++i) {
        const TracedLine line = parse_line(lines[i]);
        const TracedLine next = parse_line(lines[(i + 1) % 3]);
        EXPECT_EQ(next.x0, line.x1);
        EXPECT_EQ(next.y0, line.y1);
    }
}

TEST_F(ZoneLayerTest, OnlyZonesWhoseFirstVertexIsNearbyAreDrawn) {
    // First vertex exactly 2 degrees of latitude and 4 of longitude away: drawn.
    add_zone({{aircraft.latitude + 2.0f, aircraft.longitude + 4.0f}, {north_of_aircraft(1), east_of_aircraft(0)}});
    draw_zone_layer();
    EXPECT_FALSE(drawn().empty());

    zone_table = {};
    capture.clear();
    // Farther: skipped, even though its other vertex lies right ahead.
    add_zone({{aircraft.latitude + 2.01f, aircraft.longitude}, {north_of_aircraft(1), east_of_aircraft(0)}});
    draw_zone_layer();
    EXPECT_THAT(drawn(), IsEmpty());
}

TEST_F(ZoneLayerTest, VerticesBehindOrBesideTheViewAreLeftOutOfTheOutline) {
    add_zone({{north_of_aircraft(1), east_of_aircraft(0)},
              {north_of_aircraft(-1), east_of_aircraft(0)},  // behind
              {north_of_aircraft(1), east_of_aircraft(5)},   // beyond the view's width
              {north_of_aircraft(2), east_of_aircraft(0)}});
    draw_zone_layer();
    // From the last vertex to the first, then on to the last: two lines.
    EXPECT_EQ(drawn().size(), 2u);
}

TEST_F(ZoneLayerTest, AZoneOfOneVertexDrawsALineOfNoLengthAndOneOfNoneOnlySetsItsColour) {
    add_zone({{north_of_aircraft(1), east_of_aircraft(0)}});
    Zone& empty = add_zone({}, 0, 100);
    empty.vertex_lat[0] = aircraft.latitude;  // what the nearness test looks at
    empty.vertex_lon[0] = aircraft.longitude;
    aircraft.altitude_ft = 500;
    draw_zone_layer();
    const std::vector<std::string> lines = drawn();
    ASSERT_EQ(lines.size(), 1u);
    const TracedLine dot = parse_line(lines[0]);
    EXPECT_EQ(dot.x0, dot.x1);
    EXPECT_EQ(dot.y0, dot.y1);
    // The empty zone's colour (black: the aircraft is above it) is the one left set.
    move_to_pixel(0, 0);
    line_to_pixel(1, 1);
    EXPECT_EQ(drawn().back(), "line 0 0 1 1 0 0 0 copy");
}

TEST_F(ZoneLayerTest, WithoutZonesNothingIsDrawnAndTheColourIsKept) {
    draw_zone_layer();
    EXPECT_THAT(drawn(), IsEmpty());
    EXPECT_EQ(canvas.raster_mode, platform::RasterMode::mask);
}

}  // namespace
