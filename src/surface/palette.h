// The colours of a picture of at most 256 colours, each given an index in the order it first
// appears: the palette of a PNG picture and the colour table of a GIF frame. Shared by the files
// of the raster library only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace raster {

constexpr std::size_t palette_limit = 256;

struct Palette {
    std::array<uint32_t, palette_limit> colours{};  // 0x00RRGGBB
    std::size_t count = 0;
};

// The palette's colours by a hash of the colour, so that a colour is found in a probe or two.
class PaletteIndex {
public:
    // The colour's index, a new one when the colour is new; false when the palette is full.
    bool find_or_add(uint32_t pixel, Palette& palette, uint8_t& index) {
        for (std::size_t slot = hash(pixel);; slot = (slot + 1) % slot_count) {
            if (slots_[slot] == pixel + 1) {  // 0 marks an empty slot
                index = indices_[slot];
                return true;
            }
            if (slots_[slot] != 0) continue;
            if (palette.count == palette_limit) return false;
            slots_[slot] = pixel + 1;
            index = indices_[slot] = static_cast<uint8_t>(palette.count);
            palette.colours[palette.count++] = pixel;
            return true;
        }
    }

private:
    // Four times the palette, so that probes stay short.
    static constexpr std::size_t slot_count = 4 * palette_limit;
    static std::size_t hash(uint32_t pixel) { return (pixel * 2654435761u) >> 22; }  // the top 10 bits
    std::array<uint32_t, slot_count> slots_{};
    std::array<uint8_t, slot_count> indices_{};
};

}  // namespace raster
