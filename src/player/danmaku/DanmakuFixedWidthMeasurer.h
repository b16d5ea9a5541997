#pragma once

#include "player/danmaku/DanmakuTextMeasurer.h"

// Every character (code point) is `advance` points wide, whatever the font size.
class DanmakuFixedWidthMeasurer : public DanmakuTextMeasurer {
public:
    explicit DanmakuFixedWidthMeasurer(double advance = 10)
        : m_advance(advance)
    {
    }

    double widthOfText(const std::string& text, double fontSize) const override;

private:
    double m_advance;
};
