#include "player/danmaku/DanmakuRenderer.h"

#include "player/danmaku/DanmakuBaseModel.h"
#include "player/danmaku/DanmakuCanvas.h"
#include "player/danmaku/DanmakuConfiguration.h"
#include "player/danmaku/DanmakuLabel.h"
#include "player/danmaku/DanmakuTime.h"

#include <cmath>

namespace {

bool isScrolling(const DanmakuBaseModel& danmaku)
{
    return danmaku.danmakuType == 0;
}

}

DanmakuRenderer::DanmakuRenderer(DanmakuCanvas& canvas, const DanmakuConfiguration* configuration,
                                 const DanmakuTextMeasurer& measurer)
    : m_canvas(canvas)
    , m_measurer(measurer)
{
    setConfiguration(configuration);
    setCanvasFrameSize();
}

DanmakuRenderer::~DanmakuRenderer()
{
    // Comments may outlive the renderer in someone's list; their labels belong to this canvas.
    for (auto& danmaku : m_drawArray) {
        if (danmaku->label)
            danmaku->label->removeFromCanvas();
        danmaku->label.reset();
        danmaku->retainer = nullptr;
        danmaku->isShowing = false;
    }
}

void DanmakuRenderer::setConfiguration(const DanmakuConfiguration* configuration)
{
    stopRenderer();
    std::size_t capacity = 0;
    if (configuration && configuration->maxShowCount + 5 > 0 && configuration->maxShowCount + 5 < 1e6)
        capacity = static_cast<std::size_t>(configuration->maxShowCount + 5);
    m_drawArray = std::vector<std::shared_ptr<DanmakuBaseModel>>();
    m_drawArray.reserve(capacity);
    m_cacheLabels = std::vector<std::unique_ptr<DanmakuLabel>>();
    m_cacheLabels.reserve(capacity);
    m_configuration = configuration;
    m_danmakuLRRetainer.setConfiguration(configuration);
    m_danmakuFTRetainer.setConfiguration(configuration);
    m_danmakuFBRetainer.setConfiguration(configuration);
}

void DanmakuRenderer::setCanvasFrameSize()
{
    ui::Size size = m_canvas.canvasSize();
    m_canvasWidth = static_cast<float>(size.width);
    m_danmakuLRRetainer.setCanvasSize(size);
    m_danmakuFTRetainer.setCanvasSize(size);
    m_danmakuFBRetainer.setCanvasSize(size);
}

void DanmakuRenderer::updateCanvasFrame()
{
    finishAdmission();
    setCanvasFrameSize();
    m_danmakuFTRetainer.clear();
    m_danmakuFBRetainer.clear();
    double height = m_canvas.canvasSize().height;
    std::size_t write = 0;
    for (std::size_t read = 0; read < m_drawArray.size(); ++read) {
        auto& danmaku = m_drawArray[read];
        if (!isScrolling(*danmaku)) {
            danmaku->isShowing = false;
            rendererDanmaku(danmaku);
        }
        if (danmaku->label && danmaku->label->frame().maxY() > height) {
            removeDanmaku(*danmaku);
            continue;
        }
        danmaku->isShowing = true;
        if (write != read)
            m_drawArray[write] = std::move(danmaku);
        ++write;
    }
    m_drawArray.resize(write);
}

void DanmakuRenderer::drawDanmakus(const DanmakuList::Tail& danmakus, DanmakuTime& time, bool isBuffering,
                                   bool mayPutOff)
{
    finishAdmission();
    const float t = time.time;
    const float interval = time.interval;

    // Ageing: expired comments leave, the others move on. Removal keeps the order.
    std::size_t scrolling = 0;
    std::size_t write = 0;
    for (std::size_t read = 0; read < m_drawArray.size(); ++read) {
        auto& danmaku = m_drawArray[read];
        danmaku->remainTime -= interval;
        if (danmaku->remainTime < 0) {
            removeDanmaku(*danmaku);
            continue;
        }
        if (isScrolling(*danmaku))
            ++scrolling;
        rendererDanmaku(danmaku);
        if (write != read)
            m_drawArray[write] = std::move(danmaku);
        ++write;
    }
    m_drawArray.resize(write);

    if (isBuffering || danmakus.empty() || !m_configuration)
        return;
    admit({ danmakus.list, danmakus.start }, t, scrolling, mayPutOff);
}

void DanmakuRenderer::finishAdmission()
{
    if (!m_pending)
        return;
    Pending pending = std::move(*m_pending);
    m_pending.reset();
    if (m_configuration)
        admit(std::move(pending.danmakus), pending.time, pending.scrolling, false);
}

void DanmakuRenderer::finishAdmission(std::uint64_t id)
{
    if (m_pending && m_pending->id == id)
        finishAdmission();
}

DanmakuRenderer::AdmissionStep DanmakuRenderer::admissionStep(const DanmakuList::Key& key, float t, std::size_t drawn,
                                                              std::size_t scrolling, double maxShowCount, double maxLRShowCount)
{
    if (t + 1.0f < key.time)
        return AdmissionStep::End;
    if (static_cast<double>(drawn) >= maxShowCount && !key.isSelf)
        return AdmissionStep::End;
    if (!(key.time >= t))
        return AdmissionStep::Skip;
    // A scrolling comment over the scrolling limit is skipped whether it shows or not, so a
    // burst of them is passed over without touching their models either.
    if (key.isScrolling && static_cast<double>(scrolling) > maxLRShowCount && !key.isSelf)
        return AdmissionStep::Skip;
    return AdmissionStep::Consider;
}

void DanmakuRenderer::admit(DanmakuList::Tail danmakus, float t, std::size_t scrolling, bool mayPutOff)
{
    // The compact keys answer "more than a second ahead", "own", "past" and "type"
    // without touching the models, so a walk over the past part of the tail stays cheap. Past,
    // showing and over-limit comments are all skipped, so the order of those tests changes
    // nothing.
    const double maxShowCount = m_configuration->maxShowCount;
    const double maxLRShowCount = m_configuration->maxLRShowCount;
    const double paintHeight = m_configuration->paintHeight;
    const DanmakuList& list = *danmakus.list;
    const DanmakuList::Key* keys = list.keys();
    for (std::size_t i = danmakus.start; i < list.size(); ++i) {
        const DanmakuList::Key& key = keys[i];
        const AdmissionStep step = admissionStep(key, t, m_drawArray.size(), scrolling, maxShowCount, maxLRShowCount);
        if (step == AdmissionStep::End)
            break;
        if (step == AdmissionStep::Skip)
            continue;
        const auto& danmaku = list[i];
        if (danmaku->isShowing)
            continue;
        DanmakuRetainer* retainer = getHitDicForType(danmaku->danmakuType);
        danmaku->remainTime = (danmaku->time - t) + danmaku->duration;
        // Laying out the text is the costly part of admitting a comment, and a tick after a
        // jump meets many that no row can take (every row already busy, and for a scrolling
        // comment busy whatever its width): those are not measured. They leave as they would
        // have, and are measured when they are let in. (A comment measured before costs nothing.)
        const bool rowless = !danmaku->isMeasured && !danmaku->isSelfID && retainer
            && retainer->isFullWhateverWidth(*danmaku);
        // A text that has to be laid out stops the admission here when the caller may finish
        // it later (once a worker has measured the texts): this comment and those after it are
        // let in then, in the same order, against the same rows and at the same play time.
        if (!rowless && mayPutOff && !danmaku->measureSizeQuicklyWithPaintHeight(paintHeight, m_measurer)) {
            danmakus.start = i;
            m_pending = Pending { std::move(danmakus), t, scrolling, ++m_pendingIds };
            return;
        }
        if (key.isScrolling)
            ++scrolling;
        createLabelForDanmaku(*danmaku);
        danmaku->retainer = retainer;
        rendererDanmakuLabel(*danmaku, !rowless);
        m_drawArray.push_back(danmaku);
        rendererDanmaku(danmaku);
        if (danmaku->py >= 0) {
            m_canvas.insertLabel(*danmaku->label, isScrolling(*danmaku) ? scrollingIndex : fixedIndex);
            danmaku->isShowing = true;
        }
    }
}

void DanmakuRenderer::rendererDanmaku(const std::shared_ptr<DanmakuBaseModel>& danmaku)
{
    DanmakuBaseModel& d = *danmaku;
    d.layoutWithScreenWidth(m_canvasWidth);
    if (d.isShowing) {
        if (isScrolling(d) && d.label) {
            ui::Rect frame = d.label->frame();
            d.label->animateFrame({ -frame.width(), d.py, frame.width(), frame.height() }, d.remainTime);
        }
        return;
    }
    double paintHeight = m_configuration ? m_configuration->paintHeight : 0;
    float py = d.retainer ? d.retainer->layoutPyForDanmaku(danmaku) : static_cast<float>(-paintHeight);
    if (py >= 0) {
        d.py = py;
    } else if (d.isSelfID) {
        // The user's own comment shows over the first row anyway, without holding it.
        d.py = d.danmakuType == 2 ? static_cast<float>(m_canvas.canvasSize().height - paintHeight) : 0.0f;
    } else {
        d.remainTime = -1;
        d.py = py;
    }
    if (d.label)
        d.label->setFrame({ d.px, d.py, d.size.width, d.size.height });
}

void DanmakuRenderer::rendererDanmakuLabel(DanmakuBaseModel& danmaku, bool measure)
{
    if (measure)
        danmaku.measureSizeWithPaintHeight(m_configuration ? m_configuration->paintHeight : 0, m_measurer);
    DanmakuLabel& label = *danmaku.label;
    label.setAlpha(1);
    label.setFontSize(danmaku.textSize);
    label.setText(danmaku.text);
    label.setTextColor(danmaku.textColor());
    label.underLineEnable = danmaku.isSelfID;
}

void DanmakuRenderer::createLabelForDanmaku(DanmakuBaseModel& danmaku)
{
    if (danmaku.label)
        return;
    if (!m_cacheLabels.empty()) {
        danmaku.label = std::move(m_cacheLabels.back());
        m_cacheLabels.pop_back();
        return;
    }
    danmaku.label = m_canvas.makeLabel();
    ++m_labelsCreated;
}

void DanmakuRenderer::removeLabelForDanmaku(DanmakuBaseModel& danmaku)
{
    if (!danmaku.label)
        return;
    danmaku.label->cancelAnimations();
    m_cacheLabels.push_back(std::move(danmaku.label));
}

void DanmakuRenderer::removeDanmaku(DanmakuBaseModel& danmaku)
{
    if (danmaku.retainer)
        danmaku.retainer->clearVisibleDanmaku(danmaku);
    danmaku.retainer = nullptr;
    if (danmaku.label)
        danmaku.label->removeFromCanvas();
    danmaku.isShowing = false;
    removeLabelForDanmaku(danmaku);
}

DanmakuRetainer* DanmakuRenderer::getHitDicForType(unsigned type)
{
    switch (type) {
    case 0:
        return &m_danmakuLRRetainer;
    case 1:
        return &m_danmakuFTRetainer;
    case 2:
        return &m_danmakuFBRetainer;
    default:
        return nullptr;
    }
}

void DanmakuRenderer::pauseRenderer()
{
    finishAdmission();
    for (auto& danmaku : m_drawArray) {
        if (!isScrolling(*danmaku) || !danmaku->label)
            continue;
        DanmakuLabel& label = *danmaku->label;
        ui::Rect frame = label.frame();
        if (label.isAnimating()) {
            frame = label.presentationFrame();
            frame.origin.x -= 1.0;
        }
        label.cancelAnimations();
        label.setFrame(frame);
    }
}

void DanmakuRenderer::stopRenderer()
{
    // What was left to admit would be taken off again at once.
    m_pending.reset();
    for (auto& danmaku : m_drawArray) {
        if (danmaku->label)
            danmaku->label->removeFromCanvas();
        removeLabelForDanmaku(*danmaku);
        danmaku->remainTime = -1;
        danmaku->isShowing = false;
        danmaku->retainer = nullptr;
    }
    m_drawArray.clear();
    m_danmakuLRRetainer.clear();
    m_danmakuFTRetainer.clear();
    m_danmakuFBRetainer.clear();
}
