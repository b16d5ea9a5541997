// Feeds arbitrary attribute strings and texts to the bullet-comment factory. The input is the
// "p" string, a newline, then the "m" text. Besides not crashing, every model built must be one
// the engine can sort and draw: a known type, a finite time, one of the two sizes, opaque. Each
// model then goes through the renderer as a tick admits it (its text measured with the app's
// fonts, a row, its label set up) and its label draws the outlined text on pixels, underlined
// for the user's own comment.

#include "player/danmaku/DanmakuBaseModel.h"
#include "player/danmaku/DanmakuCairoPainter.h"
#include "player/danmaku/DanmakuConfiguration.h"
#include "player/danmaku/DanmakuFactory.h"
#include "player/danmaku/DanmakuLabel.h"
#include "player/danmaku/DanmakuList.h"
#include "player/danmaku/DanmakuRecordingCanvas.h"
#include "player/danmaku/DanmakuRenderer.h"
#include "player/danmaku/DanmakuSource.h"
#include "player/danmaku/DanmakuTextMetricsMeasurer.h"
#include "player/danmaku/DanmakuTime.h"

#include <cairo.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// The video overlay's look, with large comments larger than the rest so both sizes are measured.
DanmakuConfiguration configuration()
{
    DanmakuConfiguration c = DanmakuConfiguration::overVideo(5.05);
    c.largeFontSize = 20;
    return c;
}

// Admits the model alone at its own time, as a tick would, then lets its label draw.
void admitAndDraw(const std::shared_ptr<DanmakuBaseModel>& model, const DanmakuConfiguration& c)
{
    static const DanmakuTextMetricsMeasurer measurer;
    static cairo_surface_t* const surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 375, 300);
    DanmakuRecordingCanvas canvas({ 375, 300 });
    DanmakuRenderer renderer(canvas, &c, measurer);
    DanmakuTime time;
    time.time = model->time;
    time.interval = 0.5f;
    renderer.drawDanmakus(DanmakuList::all(DanmakuList::make({ model })), time, false);
    check(model->isMeasured);
    check(model->size.height == c.paintHeight);
    check(std::isfinite(model->size.width) && model->size.width >= 0);
    // An empty canvas has a row for everyone.
    check(model->isShowing && model->py >= 0);
    check(model->label && model->label->text() == model->text && model->label->fontSize() == model->textSize);
    check(model->label->underLineEnable == model->isSelfID);

    cairo_t* cr = cairo_create(surface);
    DanmakuCairoPainter painter(cr);
    model->label->drawTextInRect({ 0, 0, model->size.width, model->size.height }, painter);
    check(cairo_status(cr) == CAIRO_STATUS_SUCCESS);
    cairo_destroy(cr);
    renderer.stopRenderer();
    check(!model->label && !model->isShowing);
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    auto cut = input.find('\n');
    std::string p(input.substr(0, cut));
    std::string m(cut == std::string_view::npos ? std::string_view("m") : input.substr(cut + 1));
    static const DanmakuConfiguration c = configuration();

    auto source = DanmakuSource::createWithP(p, m);
    auto model = DanmakuFactory::createDanmakuWithDanmakuSource(source, c);
    if (model) {
        check(!p.empty() && !m.empty());
        check(model->danmakuType <= 2);
        check(std::isfinite(model->time));
        check(model->textSize == 14.0f || model->textSize == 20.0f);
        check(model->duration == 5.05f);
        // A long text is cut to its first characters; a short one is kept whole.
        check(model->text && source->m);
        check(std::string_view(*source->m).starts_with(*model->text));
        check(source->m->size() > DanmakuFactory::maxTextCharacters || *model->text == *source->m);
        const ui::Color color = model->textColor();
        for (double component : { color.red, color.green, color.blue })
            check(component >= 0 && component <= 595.0 / 255.0);
        check(color.alpha == 1.0);
        // Half the inputs draw as the user's own comment.
        model->isSelfID = size % 2 == 1;
        admitAndDraw(model, c);
    }

    // Every field shape also goes through the number and colour readers on its own.
    std::string_view field(p);
    while (true) {
        auto comma = field.find(',');
        auto one = field.substr(0, comma);
        float real = DanmakuFactory::floatPrefix(one);
        check(!std::isnan(real));
        (void)DanmakuFactory::integerPrefix(one);
        ui::Color color = DanmakuFactory::colorWithHexStr(one);
        check(color.alpha == 1.0);
        if (comma == std::string_view::npos)
            break;
        field.remove_prefix(comma + 1);
    }

    // Several records cut from the input: the prepared list must come out sorted.
    std::vector<std::shared_ptr<DanmakuSource>> sources;
    std::string_view rest(input);
    while (!rest.empty() && sources.size() < 64) {
        auto line = rest.find('\n');
        sources.push_back(DanmakuSource::createWithP(std::string(rest.substr(0, line)), "x"));
        if (line == std::string_view::npos)
            break;
        rest.remove_prefix(line + 1);
    }
    auto list = DanmakuList::prepare(sources, c);
    for (std::size_t i = 1; i < list->size(); ++i)
        check((*list)[i - 1]->time <= (*list)[i]->time);
    if (model) {
        auto inserted = list->inserting(model);
        check(inserted->size() == list->size() + 1);
        for (std::size_t i = 1; i < inserted->size(); ++i)
            check((*inserted)[i - 1]->time <= (*inserted)[i]->time);
    }
    return 0;
}
