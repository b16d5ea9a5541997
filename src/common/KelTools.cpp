#include "common/KelTools.h"

#include "common/StringAddition.h"

#include "net/NetworkDate.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/DecimalNumber.h"
#include "platform/foundation/Logger.h"
#include "platform/media/VideoFrames.h"
#include "platform/outside/SystemSound.h"
#include "platform/ui/Label.h"
#include "platform/ui/MainThreadPixelWork.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <cairo.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

std::shared_ptr<ui::View> makeToastBox(double cornerRadius)
{
    auto box = std::make_shared<ui::View>();
    box->setBackgroundColor(ui::Color::black());
    box->setAlpha(1);
    box->layer()->cornerRadius = cornerRadius;
    box->setClipsToBounds(true);
    box->setAccessibilityIdentifier("toast");
    return box;
}

std::shared_ptr<ui::Label> makeToastLabel(const std::string& text, double fontSize)
{
    auto label = std::make_shared<ui::Label>();
    label->setText(text);
    label->setTextColor(ui::Color::white());
    label->setFont(ui::Font::boldSystem(fontSize));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBackgroundColor(ui::Color::clear());
    return label;
}

// Nothing keeps the toast but the window: it fades and takes itself away.
void fadeAndRemove(const std::shared_ptr<ui::View>& box)
{
    std::weak_ptr<ui::View> weak = box;
    ui::View::animate(KelTools::toastFadeDuration, [weak] {
        if (auto view = weak.lock())
            view->setAlpha(0);
    }, [weak](bool) {
        if (auto view = weak.lock())
            view->removeFromSuperview();
    });
}

}

void KelTools::showMessageInBottom(const std::string& text)
{
    auto window = ui::Window::keyWindowShared();
    if (!window)
        return;
    const ui::Rect screen = ui::Screen::main().bounds();
    auto box = makeToastBox(5);
    window->addSubview(box);

    const ui::Size size = ui::TextMetrics::measure(text, ui::Font::system(17), { 290, 9000 }, ui::LineBreakMode::WordWrap);
    auto label = makeToastLabel(text, 15);
    label->setFrame({ 10, 5, size.width, size.height });
    box->addSubview(label);
    box->setFrame({ (screen.width() - size.width - 20) / 2, screen.height() - 100, size.width + 20, size.height + 10 });
    fadeAndRemove(box);
}

void KelTools::showMessageInCentre(const std::string& text)
{
    auto window = ui::Window::keyWindowShared();
    if (!window)
        return;
    const ui::Rect screen = ui::Screen::main().bounds();
    auto box = makeToastBox(10);
    window->addSubview(box);

    const double width = stringSizeWidthWithFontSize(text, 18, 100);
    auto label = makeToastLabel(text, 18);
    label->setBounds({ 0, 0, width + 50, 100 });
    box->setBounds({ 0, 0, width + 70, 80 });
    box->setCenter({ screen.width() / 2, screen.height() / 2 });
    label->setCenter({ (width + 70) / 2, 40 });
    box->addSubview(label);
    fadeAndRemove(box);
}

std::string KelTools::getInternetDateWithFormartString(const std::string& pattern)
{
    return NetworkDate::getInternetDateWithFormartString(pattern);
}

std::string KelTools::fileSizeWithInterge(int64_t bytes)
{
    constexpr int64_t kilo = 1024;
    constexpr int64_t mega = kilo * 1024;
    constexpr int64_t giga = mega * 1024;
    char text[64];
    if (bytes < kilo) {
        std::snprintf(text, sizeof text, "%ldB", static_cast<long>(bytes));
        return text;
    }
    // A value that rounds up to 1024 of a unit shows in the next one ("1.0M", not "1024K").
    auto shown = [&](const char* format, int64_t unit) {
        std::snprintf(text, sizeof text, format, static_cast<double>(bytes) / static_cast<double>(unit));
        return fnd::DecimalNumber::leading(text).value() < 1024;
    };
    if (bytes < mega && shown("%.0fK", kilo))
        return text;
    if (bytes < giga && shown("%.1fM", mega))
        return text;
    shown("%.1fG", giga);
    return text;
}

ui::Size KelTools::strSize(const std::string& text, ui::Size maxSize, const ui::Font& font, ui::LineBreakMode)
{
    return ui::TextMetrics::measure(text, font, maxSize, ui::LineBreakMode::TruncateTail);
}

std::string KelTools::getTimeByDate1(int64_t secondsSince1970)
{
    return fnd::DateFormatter("yyyy-MM-dd HH:mm").format(static_cast<double>(secondsSince1970));
}

std::string KelTools::getTimeByDate2(int64_t secondsSince1970)
{
    return fnd::DateFormatter("MM-dd HH:mm").format(static_cast<double>(secondsSince1970));
}

void KelTools::requstByUrl(const std::string&, const std::shared_ptr<ui::ImageView>&,
    const std::shared_ptr<ui::Image>&)
{
}

ui::Font KelTools::myboldSystemtBy(float size)
{
    return ui::Font::boldSystem(size);
}

std::shared_ptr<ui::Image> KelTools::getImageWithVideoURLString(const std::string& path)
{
    return media::VideoFrames::firstFrame(path);
}

std::shared_ptr<ui::Image> KelTools::imageWithImageSimple(const std::shared_ptr<ui::Image>& image, ui::Size size)
{
    // A fractional size still needs whole pixels; the picture is stretched over all of them so
    // no half-covered edge row is left.
    auto pixels = [](double points) {
        return std::isfinite(points) && points > 0 ? static_cast<int>(std::ceil(points - 1e-6)) : 0;
    };
    const int width = pixels(size.width), height = pixels(size.height);
    if (width <= 0 || height <= 0)
        return nullptr;
    ui::MainThreadPixelWork::note();
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(target) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(target);
        return nullptr;
    }
    if (image && !image->isPlaceholder() && image->pixelWidth() > 0 && image->pixelHeight() > 0) {
        cairo_surface_t* source = image->newCairoSurface();
        cairo_t* cr = cairo_create(target);
        cairo_scale(cr, static_cast<double>(width) / image->pixelWidth(),
            static_cast<double>(height) / image->pixelHeight());
        cairo_set_source_surface(cr, source, 0, 0);
        // Edge pixels are repeated rather than faded into transparency when scaling.
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(source);
    }
    auto scaled = ui::Image::fromCairoSurface(target);
    cairo_surface_destroy(target);
    return scaled;
}

double KelTools::getVideoTimeWithURL(const std::string& url)
{
    double seconds = media::VideoFrames::duration(url);
    char line[64];
    std::snprintf(line, sizeof line, "----->>%f", seconds);
    fnd::debugLog(line);
    return seconds;
}

int KelTools::compareDate(const std::string& first, const std::string& second)
{
    // Server dates: read in the Gregorian calendar with ASCII digits, whatever the device's locale.
    fnd::DateFormatter formatter("yyyy-MM-dd HH:mm:ss", fnd::DateFormatter::fixedLocale);
    auto a = formatter.parse(first);
    auto b = formatter.parse(second);
    if (!a || !b || *a == *b)
        return 0;
    return *a < *b ? 1 : -1;
}

void KelTools::makePhoneVibrate()
{
    outside::SystemSound::play(outside::SystemSound::Vibrate);
}
