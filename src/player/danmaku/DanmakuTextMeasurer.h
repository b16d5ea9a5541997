#pragma once

#include <optional>
#include <string>

// Width of a comment's text on one line in the system font of a size. Injected so that the
// engine's geometry can be tested with exact numbers.
class DanmakuTextMeasurer {
public:
    virtual ~DanmakuTextMeasurer() = default;
    virtual double widthOfText(const std::string& text, double fontSize) const = 0;
    // The same width when it costs next to nothing (known already, or simple to work out), else
    // nothing: the text would have to be laid out. A measurer that is always cheap answers.
    virtual std::optional<double> quickWidthOfText(const std::string& text, double fontSize) const
    {
        return widthOfText(text, fontSize);
    }
};
