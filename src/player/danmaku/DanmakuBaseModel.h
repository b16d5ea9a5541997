#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "player/danmaku/DanmakuLabel.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>

class DanmakuRetainer;
class DanmakuTextMeasurer;

// One comment on its way across the video: what it shows, when, for how long, where, and the
// label that draws it while it is on the canvas.
class DanmakuBaseModel {
public:
    DanmakuBaseModel() = default;
    virtual ~DanmakuBaseModel() = default;
    DanmakuBaseModel(const DanmakuBaseModel&) = delete;
    DanmakuBaseModel& operator=(const DanmakuBaseModel&) = delete;

    // Ordered by size, so that a model fills a 96-byte slot: a list of a million comments keeps a
    // million of them, and preparing one touches each slot once.
    std::shared_ptr<const std::string> text;
    std::unique_ptr<DanmakuLabel> label;   // only while drawn
    DanmakuRetainer* retainer = nullptr;   // the allocator that gave the row; only while drawn
    ui::Size size;              // measured label size
    float time = 0;             // play time at which it appears, seconds
    float duration = 0;         // time it stays on screen
    float remainTime = 0;       // screen time left; negative once gone
    float textSize = 0;
    float px = 0;               // left edge in the canvas
    float py = 0;               // top edge (its row); negative when no row was found
    // The text's width as a worker measured it ahead of time, NaN until then: the one field a
    // worker writes, handed over without a look-up in the measurer's store.
    std::atomic<float> widthAhead { std::numeric_limits<float>::quiet_NaN() };
    // The colour as the record gives it, each component a numerator over 255 (see
    // DanmakuFactory::colorComponentsWithHexStr); opaque.
    std::array<std::uint16_t, 3> colorComponents {};
    std::uint8_t danmakuType = 0;   // 0 scrolling, 1 fixed top, 2 fixed bottom
    bool isMeasured = false;
    bool isShowing = false;
    bool isSelfID = false;      // the user's own comment

    ui::Color textColor() const;

    // Keeps a width measured on a worker for the text and size, when a float holds it exactly
    // (the app's widths are whole Pango units); any thread.
    void keepWidthMeasuredAhead(double width);
    // Measures once: later calls keep the first size, whatever height they pass. A width
    // measured ahead is taken as it is.
    virtual void measureSizeWithPaintHeight(double paintHeight, const DanmakuTextMeasurer& measurer);
    // The same when the width comes cheaply (see DanmakuTextMeasurer::quickWidthOfText); false,
    // and nothing measured, when the text would have to be laid out.
    bool measureSizeQuicklyWithPaintHeight(double paintHeight, const DanmakuTextMeasurer& measurer);
    // The width known without measuring: the one measured ahead, or 0 when there is no text.
    std::optional<double> knownWidth() const;
    // Updates px for the current remaining time.
    virtual void layoutWithScreenWidth(float width);
    // The left edge the comment has when `remain` seconds are left.
    virtual float pxWithScreenWidth(float width, float remain) const;
    // Not yet in the past at play time `t`.
    virtual bool isDraw(float t) const { return time >= t; }
    // More than a second ahead of play time `t`.
    virtual bool isLate(float t) const { return t + 1.0f < time; }
};
