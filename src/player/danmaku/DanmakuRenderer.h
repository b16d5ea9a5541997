#pragma once

#include "player/danmaku/DanmakuFBRetainer.h"
#include "player/danmaku/DanmakuFTRetainer.h"
#include "player/danmaku/DanmakuList.h"
#include "player/danmaku/DanmakuRetainer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class DanmakuBaseModel;
class DanmakuCanvas;
class DanmakuConfiguration;
class DanmakuLabel;
class DanmakuTextMeasurer;
class DanmakuTime;

// Turns the due comments into labels on the canvas, once per tick: ages what is drawn, admits
// what has come due within the limits, gives each a row and lets scrolling labels glide left.
// Labels are recycled through a pool, so steady play makes no new ones.
class DanmakuRenderer {
public:
    // The canvas, the configuration and the measurer must outlive the renderer.
    DanmakuRenderer(DanmakuCanvas& canvas, const DanmakuConfiguration* configuration,
                    const DanmakuTextMeasurer& measurer);
    ~DanmakuRenderer();
    DanmakuRenderer(const DanmakuRenderer&) = delete;
    DanmakuRenderer& operator=(const DanmakuRenderer&) = delete;

    // Stops, drops the pool and hands the configuration to the allocators.
    void setConfiguration(const DanmakuConfiguration* configuration);
    void setCanvasFrameSize();
    // The canvas frame changed: fixed comments take new rows, labels below the canvas leave.
    void updateCanvasFrame();

    // One tick over the due comments (sorted by time). With `mayPutOff`, the admission stops at
    // the first comment whose text would have to be laid out (see hasPendingAdmission()).
    void drawDanmakus(const DanmakuList::Tail& danmakus, DanmakuTime& time, bool isBuffering,
                      bool mayPutOff = false);
    // The admission a tick stopped, left to be finished: it goes on from the comment it stopped
    // at, at that tick's play time, measuring on this thread what is still unmeasured. Done
    // before anything else changes what shows (the next tick, a pause, a new canvas size), so
    // the same comments show in the same rows with the same motion as if the tick had gone on;
    // only their labels may come onto the canvas a little later.
    bool hasPendingAdmission() const { return m_pending.has_value(); }
    // The stopped admission's comments from the one it stopped at, its play time and its id.
    const DanmakuList::Tail* pendingDanmakus() const { return m_pending ? &m_pending->danmakus : nullptr; }
    float pendingTime() const { return m_pending ? m_pending->time : 0.0f; }
    // The scrolling comments drawn when it stopped, as the admission counts them.
    std::size_t pendingScrolling() const { return m_pending ? m_pending->scrolling : 0; }
    std::uint64_t pendingId() const { return m_pending ? m_pending->id : 0; }
    void finishAdmission();
    // Only if the stopped admission is still the one of that id.
    void finishAdmission(std::uint64_t id);
    void rendererDanmaku(const std::shared_ptr<DanmakuBaseModel>& danmaku);
    // What a comment's compact key alone says of it to an admission at play time `t` that has
    // `drawn` comments drawn, `scrolling` of them scrolling: the admission ends there (a second
    // ahead, or the show limit reached), passes the comment over (past, or over the scrolling
    // limit), or goes on to the comment itself. Own comments are never held back by the limits.
    enum class AdmissionStep { End, Skip, Consider };
    static AdmissionStep admissionStep(const DanmakuList::Key& key, float t, std::size_t drawn, std::size_t scrolling,
                                       double maxShowCount, double maxLRShowCount);
    // Measures the comment (unless told not to) and sets its label up.
    void rendererDanmakuLabel(DanmakuBaseModel& danmaku, bool measure = true);
    void createLabelForDanmaku(DanmakuBaseModel& danmaku);
    void removeLabelForDanmaku(DanmakuBaseModel& danmaku);
    void removeDanmaku(DanmakuBaseModel& danmaku);
    DanmakuRetainer* getHitDicForType(unsigned type);

    // Freezes the scrolling labels where they show.
    void pauseRenderer();
    // Takes every label off the canvas and frees every row.
    void stopRenderer();

    float canvasWidth() const { return m_canvasWidth; }
    const std::vector<std::shared_ptr<DanmakuBaseModel>>& drawArray() const { return m_drawArray; }
    std::size_t cachedLabelCount() const { return m_cacheLabels.size(); }
    // How many labels the renderer has asked the canvas for since it was made.
    std::size_t labelsCreated() const { return m_labelsCreated; }
    DanmakuRetainer& lrRetainer() { return m_danmakuLRRetainer; }
    DanmakuFTRetainer& ftRetainer() { return m_danmakuFTRetainer; }
    DanmakuFBRetainer& fbRetainer() { return m_danmakuFBRetainer; }

private:
    static constexpr std::size_t scrollingIndex = 0;
    static constexpr std::size_t fixedIndex = 10;

    struct Pending {
        DanmakuList::Tail danmakus;
        float time = 0;
        std::size_t scrolling = 0;   // scrolling comments drawn, as the admission counts them
        std::uint64_t id = 0;
    };
    void admit(DanmakuList::Tail danmakus, float t, std::size_t scrolling, bool mayPutOff);

    float m_canvasWidth = 0;
    std::vector<std::shared_ptr<DanmakuBaseModel>> m_drawArray;
    std::vector<std::unique_ptr<DanmakuLabel>> m_cacheLabels;
    const DanmakuConfiguration* m_configuration = nullptr;
    DanmakuCanvas& m_canvas;
    const DanmakuTextMeasurer& m_measurer;
    DanmakuRetainer m_danmakuLRRetainer;
    DanmakuFTRetainer m_danmakuFTRetainer;
    DanmakuFBRetainer m_danmakuFBRetainer;
    std::size_t m_labelsCreated = 0;
    std::optional<Pending> m_pending;
    std::uint64_t m_pendingIds = 0;
};
