#include "player/danmaku/DanmakuFixedWidthMeasurer.h"

double DanmakuFixedWidthMeasurer::widthOfText(const std::string& text, double) const
{
    std::size_t characters = 0;
    for (unsigned char c : text)
        characters += (c & 0xC0) != 0x80;
    return static_cast<double>(characters) * m_advance;
}
