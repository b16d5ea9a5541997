#pragma once

// Counting pixels of a window as the screen shows it, for tests of how something is drawn.

#include "platform/render/Renderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vt {

// How many pixels of `window`, drawn at twice its point size, within `area` (points of the window)
// `take` counts; `take` is given each pixel's largest channel difference from `colour` (0 to 1).
template <typename Take>
int windowPixels(const ui::Window& window, ui::Rect area, ui::Color colour, Take&& take)
{
    const double scale = 2;
    auto picture = render::Renderer(scale).imageOfWindow(window);
    const auto& rgba = picture->rgba();
    const int width = picture->pixelWidth();
    int count = 0;
    for (int y = std::max(0, int(area.y() * scale)); y < std::min(picture->pixelHeight(), int(area.maxY() * scale)); ++y) {
        for (int x = std::max(0, int(area.x() * scale)); x < std::min(width, int(area.maxX() * scale)); ++x) {
            const uint8_t* pixel = &rgba[(size_t(y) * width + x) * 4];
            const double distance = std::max({ std::abs(pixel[0] / 255.0 - colour.red),
                std::abs(pixel[1] / 255.0 - colour.green), std::abs(pixel[2] / 255.0 - colour.blue) });
            if (take(distance))
                ++count;
        }
    }
    return count;
}

}
