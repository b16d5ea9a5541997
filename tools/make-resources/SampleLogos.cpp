// The development server's sample platform logos. The product's server hands out each platform's
// own logo, which carries its name; the samples do the same so that the platform rows of the
// pictures can be told apart.

#include "PictureWriter.h"

namespace pictures {

namespace {

struct SampleLogo {
    const char* file;
    const char* brand;      // the name without "直播", drawn large
    unsigned colour;
    bool liveLine = true;   // "直播" on a line of its own, small; a short name keeps it in its line
};

Canvas sampleLogo(const SampleLogo& logo)
{
    Canvas canvas(120, 120);
    cairo_t* cr = canvas.cr();
    roundedRect(cr, 0, 0, 120, 120, 22);
    setColor(cr, hex(logo.colour));
    cairo_fill(cr);
    if (!logo.liveLine) {
        drawText(cr, logo.brand, 32, Weight::Bold, white, 60, 60);
        return canvas;
    }
    const std::string brand = logo.brand;
    // Latin letters are narrow: two of them fill the width as two Chinese characters do.
    const double size = brand.size() <= 3 ? 46 : 36;
    drawText(cr, brand, size, Weight::Bold, white, 60, 50);
    drawText(cr, "直播", 22, Weight::Regular, white, 60, 94, 2);
    return canvas;
}

}

void writeSampleLogos(PictureWriter& out)
{
    const SampleLogo logos[] = {
        { "platform1", "桔灯", 0xe63c3c },
        { "platform2", "鹿鸣", 0x3cb478 },
        { "platform3", "萤直播", 0x466edc, false },
        { "platform4", "青穗", 0xf09628 },
        { "platform5", "栖云", 0x9650c8 },
        { "platform6", "澜星", 0x28aabe },
    };
    for (const auto& logo : logos)
        out.png(logo.file, sampleLogo(logo));
}

}
