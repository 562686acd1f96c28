// The animated GIF (GIF89a): a header with the picture's size and the application extension
// that has browsers play it over and over, then each frame as the rectangle that changed since
// the frame before, its unchanged pixels transparent, in a colour table of its own and compressed
// by LZW with variable-length codes.
#include <algorithm>
#include <array>
#include <memory>

#include "surface/palette.h"
#include "surface/raster_surface.h"
#include "surface/surface_state.h"

namespace raster {

namespace {

// LZW codes have at most 12 bits; the last of them is never given to a string: a clear code
// starts the dictionary again instead.
constexpr int32_t code_bits_limit = 12;
constexpr int32_t last_code = (1 << code_bits_limit) - 1;
// A data sub-block holds at most this many bytes.
constexpr size_t sub_block_bytes = 255;
// Each frame leaves its pixels for the next frame to be drawn over ("do not dispose").
constexpr uint8_t keep_frame = 1 << 2;
constexpr uint8_t has_transparent_colour = 1;
constexpr uint8_t has_local_colour_table = 0x80;

void put_bytes(Animation& animation, const uint8_t* bytes, size_t count) {
    if (!animation.failed && std::fwrite(bytes, 1, count, animation.file) != count) animation.failed = true;
}

void put_bytes(Animation& animation, std::initializer_list<uint8_t> bytes) {
    put_bytes(animation, bytes.begin(), bytes.size());
}

// GIF numbers are 16 bits, least significant byte first.
void put_u16(Animation& animation, int32_t value) {
    put_bytes(animation, {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>((value >> 8) & 0xFF)});
}

// Codes packed into bytes from the least significant bit on, and the bytes into sub-blocks.
class CodeWriter {
public:
    explicit CodeWriter(Animation& animation) : animation_(animation) {}

    void put(int32_t code, int32_t bits) {
        pending_ |= uint32_t(code) << pending_bits_;
        pending_bits_ += bits;
        while (pending_bits_ >= 8) {
            put_byte(static_cast<uint8_t>(pending_ & 0xFF));
            pending_ >>= 8;
            pending_bits_ -= 8;
        }
    }

    // The last bits, the last sub-block and the block terminator.
    void finish() {
        if (pending_bits_ > 0) put_byte(static_cast<uint8_t>(pending_ & 0xFF));
        flush_block();
        put_bytes(animation_, {0});
    }

private:
    void put_byte(uint8_t byte) {
        block_[block_size_++] = byte;
        if (block_size_ == sub_block_bytes) flush_block();
    }
    void flush_block() {
        if (block_size_ == 0) return;
        const auto size = static_cast<uint8_t>(block_size_);
        put_bytes(animation_, &size, 1);
        put_bytes(animation_, block_.data(), block_size_);
        block_size_ = 0;
    }

    Animation& animation_;
    uint32_t pending_ = 0;
    int32_t pending_bits_ = 0;
    std::array<uint8_t, sub_block_bytes> block_{};
    size_t block_size_ = 0;
};

// The strings of the LZW dictionary, each a known code followed by one more index, by a hash of
// the pair.
class Dictionary {
public:
    void clear() { keys_.fill(0); }
    // The code of the string, or -1 when it is not in the dictionary.
    int32_t find(int32_t prefix, uint8_t index) const {
        const uint32_t key = pair_key(prefix, index);
        for (size_t slot = hash(key); keys_[slot] != 0; slot = (slot + 1) % keys_.size()) {
            if (keys_[slot] == key) return codes_[slot];
        }
        return -1;
    }
    void add(int32_t prefix, uint8_t index, int32_t code) {
        const uint32_t key = pair_key(prefix, index);
        size_t slot = hash(key);
        while (keys_[slot] != 0) slot = (slot + 1) % keys_.size();
        keys_[slot] = key;
        codes_[slot] = static_cast<uint16_t>(code);
    }

private:
    // Never 0, the mark of an empty slot.
    static uint32_t pair_key(int32_t prefix, uint8_t index) { return (uint32_t(prefix) << 8 | index) + 1; }
    static size_t hash(uint32_t key) { return (key * 2654435761u) >> 19; }  // the top 13 bits
    // Twice as many slots as codes, so that probes stay short.
    std::array<uint32_t, 8192> keys_{};
    std::array<uint16_t, 8192> codes_{};
};

// The indices compressed as GIF's LZW has them: a clear code first, codes one bit wider each
// time the dictionary outgrows them, a clear code when it is full, the end code last.
void put_compressed(Animation& animation, const std::vector<uint8_t>& indices, int32_t minimum_code_bits) {
    put_bytes(animation, {static_cast<uint8_t>(minimum_code_bits)});
    CodeWriter writer(animation);
    const int32_t clear_code = 1 << minimum_code_bits;
    const int32_t end_code = clear_code + 1;
    auto dictionary = std::make_unique<Dictionary>();
    int32_t code_bits = minimum_code_bits + 1;
    int32_t next_code = end_code + 1;
    // A code is written at the width the decoder will read it with: one bit wider once the next
    // code to be given no longer fits.
    auto put_code = [&](int32_t code) {
        writer.put(code, code_bits);
        if (next_code >= (1 << code_bits) && code_bits < code_bits_limit) ++code_bits;
    };
    put_code(clear_code);
    int32_t string = indices.front();
    for (size_t i = 1; i < indices.size(); ++i) {
        const uint8_t index = indices[i];
        const int32_t longer = dictionary->find(string, index);
        if (longer >= 0) {
            string = longer;
            continue;
        }
        put_code(string);
        if (next_code >= last_code) {
            put_code(clear_code);
            dictionary->clear();
            code_bits = minimum_code_bits + 1;
            next_code = end_code + 1;
        } else {
            dictionary->add(string, index, next_code++);
        }
        string = index;
    }
    put_code(string);
    put_code(end_code);
    writer.finish();
}

// The smallest colour table size, as the power of two of its entries, that holds the count.
int32_t table_bits_for(int32_t entries) {
    int32_t bits = 1;
    while ((1 << bits) < entries) ++bits;
    return bits;
}

// The smallest rectangle that holds every pixel that changed; a pixel at the top left when none did.
platform::PixelRect changed_area(const std::vector<uint32_t>& shown, const std::vector<uint32_t>& picture,
                                 int32_t width, int32_t height) {
    platform::PixelRect area{width, height, 0, 0};
    for (int32_t y = 0; y < height; ++y) {
        const uint32_t* before = shown.data() + size_t(y) * width;
        const uint32_t* now = picture.data() + size_t(y) * width;
        int32_t first = 0;
        while (first < width && before[first] == now[first]) ++first;
        if (first == width) continue;
        int32_t last = width - 1;
        while (before[last] == now[last]) --last;
        area.left = std::min(area.left, first);
        area.right = std::max(area.right, last + 1);
        area.top = std::min(area.top, y);
        area.bottom = y + 1;
    }
    if (area.right == 0) return platform::PixelRect{0, 0, 1, 1};
    return area;
}

// The frame's pixels in the area as indices of a colour table: the unchanged ones as a
// transparent index after the colours when there is room for one, else every pixel as its colour.
// False when the area holds more colours than a table has room for.
bool index_area(const std::vector<uint32_t>& shown, const std::vector<uint32_t>& picture, int32_t width,
                const platform::PixelRect& area, Palette& table, std::vector<uint8_t>& indices,
                int32_t& transparent) {
    for (const bool with_transparency : {true, false}) {
        table = Palette{};
        auto index_of = std::make_unique<PaletteIndex>();
        indices.clear();
        bool unchanged_seen = false;
        bool fits = true;
        for (int32_t y = area.top; y < area.bottom && fits; ++y) {
            for (int32_t x = area.left; x < area.right; ++x) {
                const size_t at = size_t(y) * width + x;
                if (with_transparency && shown[at] == picture[at]) {
                    unchanged_seen = true;
                    indices.push_back(0);  // set to the transparent index below
                    continue;
                }
                uint8_t index = 0;
                if (!index_of->find_or_add(picture[at], table, index)) {
                    fits = false;
                    break;
                }
                indices.push_back(index);
            }
        }
        if (!fits) continue;
        if (!with_transparency || !unchanged_seen) {
            transparent = -1;
            return true;
        }
        if (table.count == palette_limit) continue;  // no index left for the transparent pixels
        transparent = static_cast<int32_t>(table.count);
        size_t i = 0;
        for (int32_t y = area.top; y < area.bottom; ++y) {
            for (int32_t x = area.left; x < area.right; ++x, ++i) {
                const size_t at = size_t(y) * width + x;
                if (shown[at] == picture[at]) indices[i] = static_cast<uint8_t>(transparent);
            }
        }
        return true;
    }
    return false;
}

}  // namespace

bool start_animation(Animation& animation, std::FILE* file, int32_t width, int32_t height, int32_t frame_delay_cs) {
    animation = Animation{};
    if (file == nullptr) return false;
    if (width < 1 || height < 1 || width > largest_animation_side_px || height > largest_animation_side_px) {
        std::fclose(file);
        return false;
    }
    animation.file = file;
    animation.width = width;
    animation.height = height;
    animation.frame_delay_cs = std::clamp(frame_delay_cs, 0, longest_frame_delay_cs);
    put_bytes(animation, reinterpret_cast<const uint8_t*>("GIF89a"), 6);
    put_u16(animation, width);
    put_u16(animation, height);
    // No global colour table (each frame has its own), 8 bits of colour, no background or aspect.
    put_bytes(animation, {0x70, 0, 0});
    // Played over and over: the application extension browsers read, with a loop count of 0.
    put_bytes(animation, {0x21, 0xFF, 11});
    put_bytes(animation, reinterpret_cast<const uint8_t*>("NETSCAPE2.0"), 11);
    put_bytes(animation, {3, 1, 0, 0, 0});
    return true;
}

void add_animation_frame(Animation& animation, const platform::Surface* surface) {
    if (animation.file == nullptr || animation.failed) return;
    const int32_t width = animation.width;
    const int32_t height = animation.height;
    std::vector<uint32_t> picture(size_t(width) * height, to_pixel(dialog_face_colour));
    const int32_t copied_width = std::min(width, surface->width);
    for (int32_t y = 0; y < std::min(height, surface->height); ++y) {
        const uint32_t* row = surface->pixels.data() + size_t(y) * surface->width;
        std::copy(row, row + copied_width, picture.begin() + size_t(y) * width);
    }
    // The first frame is drawn over nothing: every pixel of it is written.
    if (animation.shown.empty()) animation.shown.assign(picture.size(), ~uint32_t{0});

    const platform::PixelRect area = changed_area(animation.shown, picture, width, height);
    Palette table;
    std::vector<uint8_t> indices;
    int32_t transparent = -1;
    if (!index_area(animation.shown, picture, width, area, table, indices, transparent)) {
        animation.failed = true;  // a picture of more colours than GIF has is no frame
        return;
    }
    const auto entries = static_cast<int32_t>(table.count) + (transparent >= 0 ? 1 : 0);
    const int32_t table_bits = table_bits_for(entries);

    // Graphic control: how long the frame shows, what stays of it, and its transparent index.
    put_bytes(animation, {0x21, 0xF9, 4});
    put_bytes(animation, {static_cast<uint8_t>(keep_frame | (transparent >= 0 ? has_transparent_colour : 0))});
    put_u16(animation, animation.frame_delay_cs);
    put_bytes(animation, {static_cast<uint8_t>(transparent >= 0 ? transparent : 0), 0});
    // The image: where the changed area lies, and its colour table.
    put_bytes(animation, {0x2C});
    put_u16(animation, area.left);
    put_u16(animation, area.top);
    put_u16(animation, area.right - area.left);
    put_u16(animation, area.bottom - area.top);
    put_bytes(animation, {static_cast<uint8_t>(has_local_colour_table | (table_bits - 1))});
    std::vector<uint8_t> colours(size_t(3) << table_bits, 0);
    for (size_t i = 0; i < table.count; ++i) {
        colours[3 * i] = static_cast<uint8_t>(table.colours[i] >> 16);
        colours[3 * i + 1] = static_cast<uint8_t>(table.colours[i] >> 8);
        colours[3 * i + 2] = static_cast<uint8_t>(table.colours[i]);
    }
    put_bytes(animation, colours.data(), colours.size());
    // LZW wants codes of at least 2 bits beside its clear and end codes.
    put_compressed(animation, indices, std::max(2, table_bits));

    animation.shown = std::move(picture);
    ++animation.frames;
}

bool finish_animation(Animation& animation) {
    if (animation.file == nullptr) return false;
    put_bytes(animation, {0x3B});  // the trailer
    const bool closed = std::fclose(animation.file) == 0;
    animation.file = nullptr;
    const bool written = closed && !animation.failed;
    animation = Animation{};
    return written;
}

}  // namespace raster
