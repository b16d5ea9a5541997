#include "common/ColorAddition.h"

#include "platform/foundation/PercentDecoding.h"

namespace {

int channel(const std::string& hex, size_t at)
{
    if (at + 2 > hex.size())
        return 0;
    int high = fnd::hexDigitValue(hex[at]), low = fnd::hexDigitValue(hex[at + 1]);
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
