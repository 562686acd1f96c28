// Animated GIF files read back by an independent decoder, ImageMagick, for the tests of what
// writes them: the software surface's animation and the headless program.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/command_output.h"
#include "support/png_reading.h"

// Each frame of the animation as it shows, drawn over the frames before it (ImageMagick's
// -coalesce), the size of the animation's picture.
inline std::vector<PngPicture> read_gif_frames(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).string() + "-frames";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    std::string output;
    const bool converted = command_output(
        "convert '" + path + "' -coalesce '" + (folder / "frame-%04d.png").string() + "' 2>&1", output);
    EXPECT_TRUE(converted) << output;
    std::vector<PngPicture> frames;
    for (int i = 0;; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%04d.png", i);
        if (!std::filesystem::exists(folder / name)) break;
        frames.push_back(read_png((folder / name).string()));
    }
    return frames;
}

// How long each frame shows, in hundredths of a second.
inline std::vector<int> gif_frame_delays_cs(const std::string& path) {
    std::string output;
    EXPECT_TRUE(command_output("identify -format '%T\\n' '" + path + "' 2>&1", output)) << output;
    std::vector<int> delays;
    std::istringstream lines(output);
    for (int delay = 0; lines >> delay;) delays.push_back(delay);
    return delays;
}
