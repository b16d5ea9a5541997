#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextMetrics.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ui {
class ImageView;
}

// Stateless helpers every screen uses.
class KelTools {
public:
    // A black box with the text in white on the key window, 100 pt above the bottom edge; it
    // fades out over 1.5 s and goes. The box's accessibility identifier is "toast".
    static void showMessageInBottom(const std::string& text);
    // The same in the middle of the screen, in larger type.
    static void showMessageInCentre(const std::string& text);
    static constexpr double toastFadeDuration = 1.5;

    // The network date in `pattern` (the date server's time + 8 h, or the device clock).
    static std::string getInternetDateWithFormartString(const std::string& pattern);

    // "1023B", "1K", "5.5M", "1.2G".
    static std::string fileSizeWithInterge(int64_t bytes);

    // The size `text` takes in `font` within `maxSize`, the last visible line truncated. The
    // line-break mode is accepted for the callers' sake and not used, as on current phones.
    static ui::Size strSize(const std::string& text, ui::Size maxSize, const ui::Font& font,
        ui::LineBreakMode mode);

    // "yyyy-MM-dd HH:mm" and "MM-dd HH:mm" of a time in seconds since 1970, in the device zone.
    static std::string getTimeByDate1(int64_t secondsSince1970);
    static std::string getTimeByDate2(int64_t secondsSince1970);

    static void requstByUrl(const std::string& url, const std::shared_ptr<ui::ImageView>& imageView,
        const std::shared_ptr<ui::Image>& placeHolder);

    static ui::Font myboldSystemtBy(float size);

    // The first picture of a local video, upright; nullptr when it has none.
    static std::shared_ptr<ui::Image> getImageWithVideoURLString(const std::string& path);

    // `image` redrawn to exactly `size` pixels, stretched to fill. Safe off the main thread. A
    // placeholder gives a transparent picture of that size; a size below one pixel gives nullptr.
    static std::shared_ptr<ui::Image> imageWithImageSimple(const std::shared_ptr<ui::Image>& image, ui::Size size);

    // Seconds of the video at a path or "file://" URL; -1 when there is no such video.
    static double getVideoTimeWithURL(const std::string& url);

    // Two "yyyy-MM-dd HH:mm:ss" texts in the device zone: 1 when the first is earlier, 0 when
    // equal, -1 when the first is later. A text that does not parse compares as 0, so a caller
    // that waits for -1 or 1 does nothing on a broken date.
    static int compareDate(const std::string& first, const std::string& second);

    // Plays the vibration sound.
    static void makePhoneVibrate();
};
