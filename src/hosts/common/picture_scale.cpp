/*
 * Works out the whole factor that enlarges the picture and keeps the user's choice in
 * picture_scale.chosen, where 0 means automatic. A step counts from the factor in use, so leaving
 * automatic goes on from the size on screen.
 */
#include "hosts/common/picture_scale.h"

#include <algorithm>

#include "hosts/common/window_title.h"

PictureScale picture_scale;

void reset_picture_scale() {
    picture_scale = PictureScale{};
    title_parts.scale.clear();
}

int32_t fitting_scale(PixelSize picture, PixelSize room) {
    if (picture.width <= 0 || picture.height <= 0) return 1;
    // The tighter side decides: 300 x 200 in 1000 x 500 gives min(3, 2) = 2. A room too small
    // gives 0, raised to 1 because core_size divides by the factor.
    return std::max(1, std::min(room.width / picture.width, room.height / picture.height));
}

int32_t scale_in_use(PixelSize picture, PixelSize client) {
    return picture_scale.chosen > 0 ? picture_scale.chosen : fitting_scale(picture, client);
}

PixelSize core_size(PixelSize client, int32_t scale) { return {client.width / scale, client.height / scale}; }

bool take_scale_step(HostAction step, int32_t in_use, int32_t largest_on_screen) {
    int32_t chosen = picture_scale.chosen;
    switch (step) {
        case HostAction::larger_picture:
            if (in_use < largest_on_screen) chosen = in_use + 1;
            break;
        case HostAction::smaller_picture: chosen = std::max(1, in_use - 1); break;
        case HostAction::automatic_picture: chosen = 0; break;
        case HostAction::show_keys: break;
    }
    // Compares choices, not sizes: smaller at an automatic 1 stores 1 and returns true.
    if (chosen == picture_scale.chosen) return false;
    picture_scale.chosen = chosen;
    title_parts.scale = scale_title_part(chosen);
    return true;
}
