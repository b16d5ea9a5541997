#pragma once

#include <cstdint>
#include <string>

namespace ui {

// Components from 0 to 1, as the phone keeps them.
struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 0;

    static Color rgba(double r, double g, double b, double a = 1.0) { return { r, g, b, a }; }
    static Color rgb255(int r, int g, int b, double a = 1.0) { return { r / 255.0, g / 255.0, b / 255.0, a }; }
    static Color clear() { return { 0, 0, 0, 0 }; }
    static Color black() { return { 0, 0, 0, 1 }; }
    static Color white() { return { 1, 1, 1, 1 }; }
    static Color red_() { return { 1, 0, 0, 1 }; }
    static Color gray() { return { 0.5, 0.5, 0.5, 1 }; }
    static Color lightGray() { return { 2.0 / 3, 2.0 / 3, 2.0 / 3, 1 }; }

    Color withAlpha(double a) const { return { red, green, blue, a }; }
    bool isClear() const { return alpha <= 0; }
    bool operator==(const Color&) const = default;
    // "rrggbb" (lower case), for printing and tests.
    std::string hex() const;
};

}
