#pragma once

namespace ui {

// The system font in a size, regular or bold. Every face is drawn from one CJK-capable family,
// so Chinese and Latin text share metrics.
struct Font {
    double size = 17;
    bool bold = false;

    static Font system(double size) { return { size, false }; }
    static Font boldSystem(double size) { return { size, true }; }

    bool operator==(const Font&) const = default;
};

}
