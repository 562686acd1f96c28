// The software surface itself: its framebuffer and size, pens, brushes, the raster mode, the
// current position and rectangle fills.
#include <algorithm>
#include <bit>
#include <charconv>
#include <cstddef>
#include <utility>

#include "surface/raster_surface.h"
#include "surface/surface_state.h"

namespace raster {

namespace {

// What pixel_colour answers for a place that has no pixel; no colour of the pens' layout has it.
constexpr uint32_t no_pixel = 0xFFFFFFFFu;

int32_t at_least_zero(int32_t value) { return value < 0 ? 0 : value; }

// The text of the trace line being written; its capacity stays from line to line.
std::string& trace_buffer() {
    // Being static, this is the same string on every call, so one trace line has to be written
    // before the next is started.
    static std::string line;
    return line;
}

// The text in double quotes, with '"' and '\' escaped by a backslash, after what out holds.
void append_quoted(std::string& out, std::string_view text) {
    out += '"';
    for (const char character : text) {
        // The backslash goes in ahead of the character it protects: a"b becomes "a\"b" with its
        // outer quotes.
        if (character == '"' || character == '\\') out += '\\';
        out += character;
    }
    out += '"';
}

}  // namespace

// Fills the columns left to right - 1 of the rows top to bottom - 1, cut to the surface; with left
// -5 and right 10, columns 0 to 9 are painted. Fills of the full width also keep a record for each
// row, so that the next fill in the same colour repaints only the blocks drawn on since.
void fill_pixels(platform::Surface& surface, int64_t left, int64_t top, int64_t right, int64_t bottom,
                 uint32_t pixel) {
    left = std::max<int64_t>(left, 0);
    top = std::max<int64_t>(top, 0);
    right = std::min<int64_t>(right, surface.width);
    bottom = std::min<int64_t>(bottom, surface.height);
    if (left >= right || top >= bottom) return;
    const auto columns = static_cast<std::size_t>(right - left);
    // A fill of part of the row cannot vouch for the whole row, so it is noted as drawing on it.
    // note_drawn takes the last column itself, hence right - 1.
    if (left != 0 || right != surface.width || surface.row_fills.empty()) {
        for (int64_t row = top; row < bottom; ++row) {
            note_drawn(surface, row, left, right - 1);
            uint32_t* const start = surface.pixels.data() + row * surface.width + left;
            std::fill(start, start + columns, pixel);
        }
        return;
    }
    for (int64_t row = top; row < bottom; ++row) {
        platform::RowFill& fill = surface.row_fills[static_cast<std::size_t>(row)];
        uint32_t* const line = surface.pixels.data() + row * surface.width;
        if (fill.known && fill.pixel == pixel) {
            // The row is this colour already but for the blocks drawn on, painted block by block:
            // a block of constant size is a few stores.
            constexpr int64_t block = int64_t{1} << drawn_block_shift;
            // Takes the set bits from the lowest up, since blocks & (blocks - 1) clears the lowest
            // one: 0b1010 repaints block 1, then block 3.
            for (uint64_t blocks = fill.drawn_blocks; blocks != 0; blocks &= blocks - 1) {
                const int64_t block_left = int64_t{std::countr_zero(blocks)} << drawn_block_shift;
                // The last block can reach past the right edge when the width is no multiple of
                // the block; painting it whole would spill into the next row or past the buffer.
                if (block_left + block <= surface.width) {
                    for (int64_t column = block_left; column < block_left + block; ++column) line[column] = pixel;
                } else {
                    std::fill(line + block_left, line + surface.width, pixel);
                }
            }
        } else {
            std::fill(line, line + columns, pixel);
        }
        // Whichever way it was painted, the row is now wholly this colour with nothing drawn on
        // it.
        fill = platform::RowFill{true, pixel, 0};
    }
}

// Has to follow every change of size and every replacement of the pixels: a record left from
// before would let fill_pixels skip pixels that no longer have the noted colour. On a surface too
// wide for the 64 bits of a row the list stays empty, which sends fill_pixels down its plain path.
void forget_row_fills(platform::Surface& surface) {
    // 64 blocks of columns are noted a row.
    const bool noted = surface.width <= (64 << drawn_block_shift);
    surface.row_fills.assign(noted ? static_cast<std::size_t>(surface.height) : 0, platform::RowFill{});
}

platform::Surface* create_surface(int32_t width, int32_t height) {
    auto* surface = new platform::Surface;
    surface->width = at_least_zero(width);
    surface->height = at_least_zero(height);
    // Widened before the multiplication: 50000 x 50000 would overflow 32 signed bits.
    surface->pixels.assign(static_cast<std::size_t>(surface->width) * static_cast<std::size_t>(surface->height),
                           to_pixel(dialog_face_colour));
    forget_row_fills(*surface);
    return surface;
}

// The pen is not deleted with the surface, only unlinked, so that a later delete_pen does not
// write to a surface that is gone.
void destroy_surface(platform::Surface* surface) {
    if (surface != nullptr && surface->selected_pen != nullptr) surface->selected_pen->selected_into = nullptr;
    delete surface;
}

void resize_surface(platform::Surface* surface, int32_t width, int32_t height) {
    if (surface == nullptr) return;
    width = at_least_zero(width);
    height = at_least_zero(height);
    std::vector<uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                                 to_pixel(dialog_face_colour));
    const int32_t kept_width = std::min(width, surface->width);
    const int32_t kept_height = std::min(height, surface->height);
    // Row by row, because the place of a pixel depends on the width: going from width 4 to 6, the
    // pixel at column 1 of row 2 moves from index 9 to 13. The surface keeps its old size until
    // the copy is done, as the source rows are found by it.
    for (int32_t row = 0; row < kept_height; ++row) {
        auto from = surface->pixels.begin() + static_cast<std::ptrdiff_t>(row) * surface->width;
        std::copy(from, from + kept_width, pixels.begin() + static_cast<std::ptrdiff_t>(row) * width);
    }
    surface->pixels = std::move(pixels);
    surface->width = width;
    surface->height = height;
    forget_row_fills(*surface);
}

// The two must be different surfaces, since the size and buffer of the target change before the
// source is read. The enlarged sides must fit 32 bits.
void enlarge_into(const platform::Surface* from, int32_t scale, platform::Surface* into) {
    if (from == nullptr || into == nullptr || scale < 1) return;
    const std::ptrdiff_t factor = scale;
    const std::ptrdiff_t from_width = from->width;
    const std::ptrdiff_t width = from_width * factor;
    into->width = from->width * scale;
    into->height = from->height * scale;
    into->pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(into->height));
    auto target = into->pixels.begin();
    for (std::ptrdiff_t row = 0; row < from->height && from_width > 0; ++row) {
        // The first row of the squares, then the others as copies of it.
        const auto first = target;
        const auto source = from->pixels.begin() + row * from_width;
        // At scale 3 a row A B becomes AAABBB here, and the loop below adds two more copies of it.
        // The target runs on through the buffer without gaps, so every pixel left by the resize is
        // overwritten.
        for (auto pixel = source; pixel != source + from_width; ++pixel) target = std::fill_n(target, factor, *pixel);
        for (std::ptrdiff_t copy = 1; copy < factor; ++copy) target = std::copy(first, first + width, target);
    }
    forget_row_fills(*into);
}

int32_t surface_width(const platform::Surface* surface) { return surface == nullptr ? 0 : surface->width; }

int32_t surface_height(const platform::Surface* surface) { return surface == nullptr ? 0 : surface->height; }

const std::vector<uint32_t>& surface_pixels(const platform::Surface* surface) {
    // Static, so that the reference returned for a null surface stays valid.
    static const std::vector<uint32_t> none;
    return surface == nullptr ? none : surface->pixels;
}

uint32_t pixel_colour(const platform::Surface* surface, int32_t x, int32_t y) {
    if (surface == nullptr || x < 0 || y < 0 || x >= surface->width || y >= surface->height) return no_pixel;
    const uint32_t pixel = surface->pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(surface->width) +
                                           static_cast<std::size_t>(x)];
    // The swap of red and blue is its own inverse.
    return to_pixel(pixel);
}

std::string trace_quoted(std::string_view text) {
    std::string quoted;
    append_quoted(quoted, text);
    return quoted;
}

TraceLine::TraceLine(std::string_view first_word) : text_(trace_buffer()) { text_.assign(first_word); }

// The longest value, the lowest 64-bit one, takes 20 characters, so the conversion cannot run out
// of room. to_chars writes no closing zero, hence the append up to its end pointer.
TraceLine& TraceLine::number(int64_t value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text_ += ' ';
    text_.append(digits, end);
    return *this;
}

TraceLine& TraceLine::word(std::string_view text) {
    text_ += ' ';
    text_ += text;
    return *this;
}

TraceLine& TraceLine::quoted(std::string_view text) {
    text_ += ' ';
    append_quoted(text_, text);
    return *this;
}

// Ends the line, so it comes last and once for each line; the trace must not be null.
void TraceLine::write(std::FILE* trace) {
    text_ += '\n';
    std::fwrite(text_.data(), 1, text_.size(), trace);
}

void set_trace(platform::Surface* surface, std::FILE* trace) {
    if (surface != nullptr) surface->trace = trace;
}

const platform::Pen* selected_pen(const platform::Surface* surface) {
    return surface == nullptr ? nullptr : surface->selected_pen;
}

int32_t pens_deleted_while_selected(const platform::Surface* surface) {
    return surface == nullptr ? 0 : surface->pens_deleted_while_selected;
}

}  // namespace raster

namespace platform {

Pen* create_pen(int32_t width, uint32_t colour) {
    // As with the native pens, a width below one draws one pixel wide.
    return new Pen{std::max(width, 1), colour & 0xFFFFFFu};
}

Brush* create_brush(uint32_t colour) { return new Brush{colour & 0xFFFFFFu}; }

// Clears the surface's pointer before the pen goes, but leaves the copy that select_pen made in
// the surface.
void delete_pen(Pen* pen) {
    if (pen == nullptr) return;
    if (Surface* surface = pen->selected_into) {
        ++surface->pens_deleted_while_selected;
        surface->selected_pen = nullptr;
    }
    delete pen;
}

void delete_brush(Brush* brush) { delete brush; }

void select_pen(Surface* surface, Pen* pen) {
    if (surface == nullptr || pen == nullptr) return;
    // Each side forgets the other when the pair is undone, so that neither is left pointing at a
    // pen or surface that is gone.
    if (surface->selected_pen != nullptr) surface->selected_pen->selected_into = nullptr;
    // A pen is selected into one surface at a time: selecting it here takes it from the surface
    // that held it.
    if (pen->selected_into != nullptr) pen->selected_into->selected_pen = nullptr;
    surface->selected_pen = pen;
    pen->selected_into = surface;
    // A copy, which outlives the pen itself.
    surface->pen = *pen;
}

void set_raster_mode(Surface* surface, RasterMode mode) {
    if (surface != nullptr) surface->mode = mode;
}

void move_to(Surface* surface, int32_t x, int32_t y) {
    if (surface == nullptr) return;
    surface->x = x;
    surface->y = y;
}

// The trace gets the rectangle as asked for, before it is cut to the surface: a red fill from -5,
// 0 to 10, 20 reads "fill -5 0 10 20 255 0 0". The raster mode plays no part in a fill.
void fill_rect(Surface* surface, const PixelRect& rect, Brush* brush) {
    if (surface == nullptr || brush == nullptr) return;
    if (surface->trace != nullptr) {
        raster::TraceLine("fill")
            .number(rect.left)
            .number(rect.top)
            .number(rect.right)
            .number(rect.bottom)
            .number(raster::red_of(brush->colour))
            .number(raster::green_of(brush->colour))
            .number(raster::blue_of(brush->colour))
            .write(surface->trace);
    }
    raster::fill_pixels(*surface, rect.left, rect.top, rect.right, rect.bottom, raster::to_pixel(brush->colour));
}

}  // namespace platform
