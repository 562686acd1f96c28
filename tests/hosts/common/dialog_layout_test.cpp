// The buttons of dialog template 1001 where the desktop window puts them, and the Windows styles
// the resource script gives the template's controls.
#include <gtest/gtest.h>

#include <vector>

#include "hosts/common/dialog_layout.h"
#include "hosts/common/picture_scale.h"
#include "hosts/common/window_title.h"
#include "platform/dialog_1001.h"

namespace {

struct ExpectedButton {
    uint16_t id;
    platform::PixelRect rect;
};

bool operator==(const platform::PixelRect& a, const platform::PixelRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(DialogLayout, OnlyTheVisibleEnabledButtonsCanBePressedAtTheirConvertedPlaces) {
    // Heights of 12 and 14 dialog units are 19.5 and 22.75 pixels: both round up.
    const std::vector<ExpectedButton> expected = {
        {control::route, {0, 91, 36, 111}},     {control::zoom_out, {0, 0, 18, 20}},
        {control::zoom_in, {222, 0, 240, 20}},  {control::turn_left, {90, 247, 114, 270}},
        {control::turn_right, {126, 247, 150, 270}},
    };
    const std::vector<ButtonArea>& areas = button_areas();
    ASSERT_EQ(areas.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(areas[i].control_id, expected[i].id);
        EXPECT_TRUE(areas[i].rect == expected[i].rect) << "control " << expected[i].id;
    }
}

TEST(DialogLayout, APointHitsAButtonInsideItsLeftAndTopEdgesOnly) {
    struct Case {
        int32_t x, y;
        std::optional<uint16_t> button;
    };
    const Case cases[] = {
        {0, 91, control::route},       {35, 110, control::route},   {36, 100, std::nullopt},
        {10, 111, std::nullopt},       {10, 90, std::nullopt},      {239, 19, control::zoom_in},
        {221, 5, std::nullopt},        {113, 269, control::turn_left}, {120, 260, std::nullopt},
        {126, 247, control::turn_right},
        // Where the hidden OK and Start buttons and the static texts lie, nothing is pressed.
        {110, 115, std::nullopt},      {10, 70, std::nullopt},      {10, 258, std::nullopt},
        {-1, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(button_at(c.x, c.y), c.button) << "at " << c.x << ", " << c.y;
    }
}

TEST(DialogTemplate, GivesTheClientAreaAndPlaceThatTheMapIsMadeFor) {
    EXPECT_EQ(dialog_1001::client_width_px, 240);
    EXPECT_EQ(dialog_1001::client_height_px, 270);
    EXPECT_EQ(dialog_place().x, 9);
    EXPECT_EQ(dialog_place().y, 29);  // 29.25
    EXPECT_EQ(dialog_1001::y_to_pixels(-12), -20);  // halves round away from zero on both sides
}

TEST(DialogTemplate, ControlStylesAreThoseOfTheResourceScript) {
    struct Case {
        uint16_t id;
        uint32_t style;
    };
    const Case cases[] = {
        {control::ok, 0x40010000},              // child, tab stop; hidden
        {control::edit, 0x40810080},            // child, border, tab stop, automatic horizontal scroll
        {control::start, 0x48010000},           // hidden and disabled
        {control::route, 0x50010000},           // visible push button
        {control::latitude_text, 0x50020000},   // visible static text with the group style
    };
    for (const Case& c : cases) {
        bool found = false;
        for (const dialog_1001::Control& control : dialog_1001::controls) {
            if (control.id != c.id) continue;
            found = true;
            EXPECT_EQ(dialog_1001::control_style(control), c.style) << "control " << c.id;
        }
        EXPECT_TRUE(found) << "control " << c.id;
    }
}

// The largest whole factor that the window holds, at least 1, unless the user chose one; the core
// sees the client area divided by it.
TEST(PictureScale, IsTheLargestFactorTheWindowHoldsOrTheOneChosen) {
    reset_picture_scale();
    const PixelSize picture{240, 270};
    struct Case {
        PixelSize client;
        int32_t scale;
        PixelSize core;
    };
    const Case cases[] = {
        {{240, 270}, 1, {240, 270}}, {{479, 539}, 1, {479, 539}}, {{480, 539}, 1, {480, 539}},
        {{480, 540}, 2, {240, 270}}, {{1280, 1000}, 3, {426, 333}}, {{100, 100}, 1, {100, 100}},
        {{2000, 540}, 2, {1000, 270}}, {{0, 0}, 1, {0, 0}},
    };
    for (const Case& c : cases) {
        const int32_t scale = scale_in_use(picture, c.client);
        EXPECT_EQ(scale, c.scale) << c.client.width << " x " << c.client.height;
        const PixelSize core = core_size(c.client, scale);
        EXPECT_EQ(core.width, c.core.width) << c.client.width << " x " << c.client.height;
        EXPECT_EQ(core.height, c.core.height) << c.client.width << " x " << c.client.height;
    }
    picture_scale.chosen = 2;
    EXPECT_EQ(scale_in_use(picture, {1280, 1000}), 2);
    EXPECT_EQ(scale_in_use(picture, {240, 270}), 2);
    reset_picture_scale();
}

// Each step from the factor in use: larger only as far as the screen holds it, smaller down to 1,
// and back to the automatic factor; the title tells a factor chosen.
TEST(PictureScale, TheKeysStepFromTheFactorInUseAndTheTitleTellsTheChoice) {
    reset_picture_scale();
    title_parts = {};
    EXPECT_TRUE(take_scale_step(HostAction::larger_picture, 3, 4));
    EXPECT_EQ(picture_scale.chosen, 4);
    EXPECT_EQ(window_title("C"), "C - picture \xD7" "4");
    EXPECT_FALSE(take_scale_step(HostAction::larger_picture, 4, 4)) << "the screen holds no larger picture";
    EXPECT_EQ(picture_scale.chosen, 4);
    EXPECT_TRUE(take_scale_step(HostAction::smaller_picture, 4, 4));
    EXPECT_EQ(picture_scale.chosen, 3);
    EXPECT_TRUE(take_scale_step(HostAction::automatic_picture, 3, 4));
    EXPECT_EQ(picture_scale.chosen, 0);
    EXPECT_EQ(window_title("C"), "C") << "the automatic factor is not told";
    EXPECT_FALSE(take_scale_step(HostAction::automatic_picture, 3, 4));
    // At the picture's own size a smaller one is that size, chosen: the window may grow around it.
    EXPECT_TRUE(take_scale_step(HostAction::smaller_picture, 1, 4));
    EXPECT_EQ(picture_scale.chosen, 1);
    EXPECT_EQ(window_title("C"), "C - picture \xD7" "1");
    EXPECT_FALSE(take_scale_step(HostAction::smaller_picture, 1, 4));
    reset_picture_scale();
    EXPECT_EQ(window_title("C"), "C");
}

}  // namespace
