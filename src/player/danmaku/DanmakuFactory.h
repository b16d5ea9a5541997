#pragma once

#include "platform/ui/Color.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class DanmakuBaseModel;
class DanmakuConfiguration;
class DanmakuSource;

// Turns raw records into comment models. The one reader of the "p" attribute string:
// "time-ms,type,size,colour,id", at least five fields, later ones ignored.
class DanmakuFactory {
public:
    // A model for the record, or nullptr when the record is not usable: a missing or empty "p"
    // or "m", fewer than five fields, a negative type, or a time that is not a finite number.
    static std::shared_ptr<DanmakuBaseModel> createDanmakuWithDanmakuSource(const DanmakuSource& source,
                                                                           const DanmakuConfiguration& configuration);
    static std::shared_ptr<DanmakuBaseModel> createDanmakuWithDanmakuSource(const std::shared_ptr<DanmakuSource>& source,
                                                                           const DanmakuConfiguration& configuration);
    // 0 scrolling, 1 fixed top, 2 fixed bottom; nullptr for any other type.
    static std::shared_ptr<DanmakuBaseModel> createDanmakuWithDanmakuType(std::uint64_t type,
                                                                         const DanmakuConfiguration& configuration);

    // "RRGGBB" or "#RRGGBB", opaque. Too short (or empty) gives black. Characters are not checked
    // for being hex digits and components are not clamped: "zz0000" has a red of 595 / 255.
    static ui::Color colorWithHexStr(std::string_view hex);
    // The same as the three components' numerators over 255 (each 0 to 595).
    static std::array<std::uint16_t, 3> colorComponentsWithHexStr(std::string_view hex);
    // The opaque colour of such components.
    static ui::Color colorWithComponents(const std::array<std::uint16_t, 3>& components);
    static std::int32_t intWithC1(std::int8_t c1, std::int8_t c2);
    // 0-9 for digits, 10-35 for letters of either case, 0 for anything else.
    static std::int32_t intWithChar(std::int8_t c);

    // A comment's text is cut to this many characters before anything measures or draws it: a
    // text of 10^5 characters would hold the main thread for a whole tick, and is wider than
    // any screen long before.
    static constexpr std::size_t maxTextCharacters = 300;
    // The text, or its first maxTextCharacters characters (cut at a character boundary).
    static std::shared_ptr<const std::string> boundedText(const std::shared_ptr<const std::string>& text);

    // What a record says, read without building a model, its text already bounded: the list
    // builder reads a record, keeps its time for sorting and builds its model in one go.
    struct Fields {
        float time = 0;
        std::uint8_t type = 0;
        bool large = false;
        std::array<std::uint16_t, 3> color {};
        std::shared_ptr<const std::string> text;
    };
    static std::optional<Fields> readSource(const DanmakuSource& source);
    static std::shared_ptr<DanmakuBaseModel> createDanmakuWithFields(Fields fields,
                                                                    const DanmakuConfiguration& configuration);
    // The same, built in `storage` (at least slotSize bytes, aligned for any model kind), so that
    // a list can keep all its models in one block.
    static constexpr std::size_t slotSize = 96;
    static DanmakuBaseModel* placeDanmakuWithFields(void* storage, Fields fields,
                                                    const DanmakuConfiguration& configuration);

    // The number a field starts with: leading white space skipped, the longest decimal number
    // taken, 0 when there is none. Only decimal digits count: "nan", "inf" and "0x1p3" are not
    // numbers here (a NaN time would break the sorted list). Integers saturate at the 64-bit
    // limits; a real number too large for a float gives an infinity.
    static float floatPrefix(std::string_view field);
    static std::int64_t integerPrefix(std::string_view field);
};
