#include "common/ColorAddition.h"

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

int channel(const std::string& hex, size_t at)
{
    if (at + 2 > hex.size())
        return 0;
    int high = hexDigit(hex[at]), low = hexDigit(hex[at + 1]);
    return high < 0 || low < 0 ? 0 : high * 16 + low;
}

}

ui::Color colorWithHexString(const std::string& hex)
{
    return colorWithHexString(hex, 1.0);
}

ui::Color colorWithHexString(const std::string& hex, double alpha)
{
    return ui::Color::rgb255(channel(hex, 0), channel(hex, 2), channel(hex, 4), alpha);
}
