#include "player/danmaku/DanmakuFactory.h"

#include "player/danmaku/DanmakuConfiguration.h"
#include "player/danmaku/DanmakuFBModel.h"
#include "player/danmaku/DanmakuFTModel.h"
#include "player/danmaku/DanmakuLRModel.h"
#include "player/danmaku/DanmakuSource.h"

#include "platform/foundation/DecimalNumber.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <new>

namespace {

// The text's first UTF-16 units, as the colour rule counts characters in them. Malformed bytes
// count as one replacement character each.
struct Units {
    char16_t unit[7] {};
    size_t count = 0;
};

Units firstUnits(std::string_view s, size_t wanted)
{
    Units out;
    size_t i = 0;
    auto push = [&](char16_t u) {
        if (out.count < wanted)
            out.unit[out.count++] = u;
    };
    while (i < s.size() && out.count < wanted) {
        auto b0 = static_cast<unsigned char>(s[i]);
        char32_t cp = 0xFFFD;
        size_t length = 1;
        if (b0 < 0x80) {
            cp = b0;
        } else {
            size_t need = b0 >= 0xF0 && b0 < 0xF5 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC2 && b0 < 0xE0 ? 2 : 0;
            if (need && i + need <= s.size()) {
                char32_t value = b0 & (0x7F >> need);
                bool ok = true;
                for (size_t k = 1; k < need; ++k) {
                    auto b = static_cast<unsigned char>(s[i + k]);
                    if ((b & 0xC0) != 0x80) {
                        ok = false;
                        break;
                    }
                    value = (value << 6) | (b & 0x3F);
                }
                static constexpr char32_t minimum[] = { 0, 0, 0x80, 0x800, 0x10000 };
                if (ok && value >= minimum[need] && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF)) {
                    cp = value;
                    length = need;
                }
            }
        }
        i += length;
        if (cp >= 0x10000) {
            push(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            push(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            push(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::int8_t lowByte(char16_t unit)
{
    return static_cast<std::int8_t>(static_cast<std::uint8_t>(unit & 0xFF));
}

}

std::shared_ptr<DanmakuBaseModel> DanmakuFactory::createDanmakuWithDanmakuType(std::uint64_t type,
                                                                              const DanmakuConfiguration& configuration)
{
    std::shared_ptr<DanmakuBaseModel> model;
    switch (type) {
    case 0:
        model = std::make_shared<DanmakuLRModel>();
        break;
    case 1:
        model = std::make_shared<DanmakuFTModel>();
        break;
    case 2:
        model = std::make_shared<DanmakuFBModel>();
        break;
    default:
        return nullptr;
    }
    model->danmakuType = static_cast<std::uint8_t>(type);
    model->duration = static_cast<float>(configuration.duration);
    return model;
}

std::optional<DanmakuFactory::Fields> DanmakuFactory::readSource(const DanmakuSource& source)
{
    if (!source.p || !source.m || source.p->empty() || source.m->empty())
        return std::nullopt;
    std::string_view p = *source.p;
    std::string_view field[5];
    size_t start = 0;
    for (int i = 0; i < 5; ++i) {
        size_t comma = p.find(',', start);
        if (comma == std::string_view::npos) {
            if (i < 4)
                return std::nullopt;
            field[i] = p.substr(start);
        } else {
            field[i] = p.substr(start, comma - start);
        }
        start = comma + 1;
    }

    std::int64_t type = integerPrefix(field[1]) % 3;
    if (type < 0)
        return std::nullopt;
    Fields fields;
    fields.type = static_cast<std::uint8_t>(type);
    fields.large = integerPrefix(field[2]) % 2 == 1;
    fields.time = floatPrefix(field[0]) / 1000.0f;
    if (!std::isfinite(fields.time))
        return std::nullopt;
    fields.color = colorComponentsWithHexStr(field[3]);
    fields.text = boundedText(source.m);
    return fields;
}

std::shared_ptr<const std::string> DanmakuFactory::boundedText(const std::shared_ptr<const std::string>& text)
{
    if (!text || text->size() <= maxTextCharacters)
        return text;
    // Cut before the character that would be one too many: a character starts at every byte
    // that is not a UTF-8 continuation byte.
    size_t characters = 0;
    for (size_t i = 0; i < text->size(); ++i) {
        if ((static_cast<unsigned char>((*text)[i]) & 0xC0) == 0x80)
            continue;
        if (characters == maxTextCharacters)
            return std::make_shared<const std::string>(text->substr(0, i));
        ++characters;
    }
    return text;
}

std::shared_ptr<DanmakuBaseModel> DanmakuFactory::createDanmakuWithFields(Fields fields,
                                                                         const DanmakuConfiguration& configuration)
{
    auto model = createDanmakuWithDanmakuType(fields.type, configuration);
    if (!model)
        return nullptr;
    model->time = fields.time;
    model->text = std::move(fields.text);
    model->textSize = static_cast<float>(fields.large ? configuration.largeFontSize : configuration.fontSize);
    model->colorComponents = fields.color;
    return model;
}

DanmakuBaseModel* DanmakuFactory::placeDanmakuWithFields(void* storage, Fields fields,
                                                         const DanmakuConfiguration& configuration)
{
    static_assert(sizeof(DanmakuLRModel) <= slotSize && sizeof(DanmakuFTModel) <= slotSize
                  && sizeof(DanmakuFBModel) <= slotSize);
    DanmakuBaseModel* model = nullptr;
    switch (fields.type) {
    case 0:
        model = new (storage) DanmakuLRModel();
        break;
    case 1:
        model = new (storage) DanmakuFTModel();
        break;
    case 2:
        model = new (storage) DanmakuFBModel();
        break;
    default:
        return nullptr;
    }
    model->danmakuType = fields.type;
    model->duration = static_cast<float>(configuration.duration);
    model->time = fields.time;
    model->text = std::move(fields.text);
    model->textSize = static_cast<float>(fields.large ? configuration.largeFontSize : configuration.fontSize);
    model->colorComponents = fields.color;
    return model;
}

std::shared_ptr<DanmakuBaseModel> DanmakuFactory::createDanmakuWithDanmakuSource(const DanmakuSource& source,
                                                                                const DanmakuConfiguration& configuration)
{
    auto fields = readSource(source);
    if (!fields)
        return nullptr;
    return createDanmakuWithFields(std::move(*fields), configuration);
}

std::shared_ptr<DanmakuBaseModel> DanmakuFactory::createDanmakuWithDanmakuSource(const std::shared_ptr<DanmakuSource>& source,
                                                                                const DanmakuConfiguration& configuration)
{
    return source ? createDanmakuWithDanmakuSource(*source, configuration) : nullptr;
}

ui::Color DanmakuFactory::colorWithHexStr(std::string_view hex)
{
    return colorWithComponents(colorComponentsWithHexStr(hex));
}

std::array<std::uint16_t, 3> DanmakuFactory::colorComponentsWithHexStr(std::string_view hex)
{
    // Black when there is too little.
    if (hex.empty())
        return {};
    Units units = firstUnits(hex, 7);
    size_t first = units.unit[0] == u'#' ? 1 : 0;
    if (units.count < first + 6)
        return {};
    auto component = [&](size_t at) {
        return static_cast<std::uint16_t>(intWithC1(lowByte(units.unit[first + at]), lowByte(units.unit[first + at + 1])));
    };
    return { component(0), component(2), component(4) };
}

ui::Color DanmakuFactory::colorWithComponents(const std::array<std::uint16_t, 3>& components)
{
    return ui::Color::rgba(components[0] / 255.0, components[1] / 255.0, components[2] / 255.0, 1.0);
}

std::int32_t DanmakuFactory::intWithC1(std::int8_t c1, std::int8_t c2)
{
    return 16 * intWithChar(c1) + intWithChar(c2);
}

std::int32_t DanmakuFactory::intWithChar(std::int8_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return 0;
}

std::int64_t DanmakuFactory::integerPrefix(std::string_view field)
{
    return fnd::DecimalNumber::leading(field).integerValue();
}

float DanmakuFactory::floatPrefix(std::string_view field)
{
    // Beyond the float range the value is an infinity, which the caller rejects as a time.
    return fnd::DecimalNumber::leading(field).floatValue();
}
