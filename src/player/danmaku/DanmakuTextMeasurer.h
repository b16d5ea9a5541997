#pragma once

#include <string>

// Width of a comment's text on one line in the system font of a size. Injected so that the
// engine's geometry can be tested with exact numbers.
class DanmakuTextMeasurer {
public:
    virtual ~DanmakuTextMeasurer() = default;
    virtual double widthOfText(const std::string& text, double fontSize) const = 0;
};
