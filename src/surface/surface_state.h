// What a software surface, pen and brush hold, shared by the files of the raster library only.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace platform {

struct Pen {
    int32_t width;
    uint32_t colour;  // red + green * 256 + blue * 65536
    // The surface the pen is selected into, if any. A native surface refuses to delete a pen
    // that is selected, so such a deletion is counted there.
    Surface* selected_into = nullptr;
};

struct Brush {
    uint32_t colour;  // red + green * 256 + blue * 65536
};

// What the last fill of a whole row left in it, so that the next fill of the row in the same
// colour paints only the blocks of columns drawn on since: the sky and the ground are filled every
// tick, and the lines and texts on them cover a small part of the map.
struct RowFill {
    bool known = false;  // the row is pixel wherever its blocks are not marked as drawn on
    uint32_t pixel = 0;
    uint64_t drawn_blocks = 0;  // a bit for each block of 16 columns drawn on since the fill
};

struct Surface {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;  // row by row from the top, 0x00RRGGBB
    std::vector<RowFill> row_fills;  // one a row; empty on a surface too wide for 64 blocks
    // A copy of the selected pen, so that deleting a pen while it is selected leaves nothing dangling.
    std::optional<Pen> pen;
    Pen* selected_pen = nullptr;  // the pen object itself, while it is not deleted
    int32_t pens_deleted_while_selected = 0;
    RasterMode mode = RasterMode::copy;
    int32_t x = 0;  // current line position
    int32_t y = 0;
    std::FILE* trace = nullptr;
};

}  // namespace platform

namespace raster {

// From the pens' and brushes' layout (red in the lowest byte) to the framebuffer's 0x00RRGGBB.
constexpr uint32_t to_pixel(uint32_t colour) {
    return ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}

constexpr uint32_t red_of(uint32_t colour) { return colour & 0xFFu; }
constexpr uint32_t green_of(uint32_t colour) { return (colour >> 8) & 0xFFu; }
constexpr uint32_t blue_of(uint32_t colour) { return (colour >> 16) & 0xFFu; }

// A trace line, formatted into a buffer kept for the run and written with one call: a traced
// flight writes a line for every drawing operation. The numbers are written as printf's %d would.
class TraceLine {
public:
    explicit TraceLine(std::string_view first_word);
    TraceLine& number(int64_t value);            // a space and the number
    TraceLine& word(std::string_view text);      // a space and the text as it is
    TraceLine& quoted(std::string_view text);    // a space and the text as trace_quoted writes it
    void write(std::FILE* trace);                // the line and its line feed

private:
    std::string& text_;
};

// The columns of a block of RowFill::drawn_blocks.
constexpr int32_t drawn_block_shift = 4;

// The bits of RowFill::drawn_blocks for the columns [left, right], both on a surface that has
// notes of its fills.
inline uint64_t blocks_of_columns(int64_t left, int64_t right) {
    return (~uint64_t{0} >> (63 - (right >> drawn_block_shift))) & (~uint64_t{0} << (left >> drawn_block_shift));
}

// Notes that the columns [left, right] of the row, both on the surface, are drawn on.
inline void note_drawn(platform::Surface& surface, int64_t row, int64_t left, int64_t right) {
    if (surface.row_fills.empty()) return;
    surface.row_fills[static_cast<std::size_t>(row)].drawn_blocks |= blocks_of_columns(left, right);
}

// Sizes the notes of fills to the surface, with nothing known of its rows.
void forget_row_fills(platform::Surface& surface);

// Fills the part of [left, right) x [top, bottom) that lies on the surface with a 0x00RRGGBB value.
// 64-bit bounds, so that callers may pass edges computed beyond the int32 range.
void fill_pixels(platform::Surface& surface, int64_t left, int64_t top, int64_t right, int64_t bottom,
                 uint32_t pixel);

}  // namespace raster
