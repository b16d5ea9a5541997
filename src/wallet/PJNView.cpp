#include "wallet/PJNView.h"

#include "common/ColorAddition.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr const char* sliceLayerName = "pieSlice";

ui::Transform rotation(double angle)
{
    return { std::cos(angle), std::sin(angle), -std::sin(angle), std::cos(angle), 0, 0 };
}

}

const std::vector<std::string>& PJNView::palette()
{
    static const std::vector<std::string> colours { "55c4c4", "807fa6", "ffcd97", "ce75a1", "999999", "ffae2e", "29a3cf", "ff5459" };
    return colours;
}

ui::Color PJNView::colorAt(size_t index)
{
    return colorWithHexString(palette()[index % palette().size()]);
}

PJNView::PJNView(const ui::Rect& frame)
    : ui::View(frame)
{
    setBackgroundColor(ui::Color::white());
    setAccessibilityIdentifier("roundView");
}

void PJNView::showPieWithAccountArray(const std::vector<int>& shares)
{
    m_array = shares;
    addButton();
    drawRect();
}

void PJNView::setFrame(const ui::Rect& frame)
{
    ui::View::setFrame(frame);
    drawRect();
}

void PJNView::drawRect()
{
    auto& root = layer();
    auto sublayers = root->sublayers();
    for (const auto& sublayer : sublayers)
        if (sublayer->name == sliceLayerName)
            sublayer->removeFromSuperlayer();
    const double w = bounds().width(), h = bounds().height();
    const ui::Point centre { w / 2, h / 2 };
    const double radius = std::max(0.0, std::min(w, h - 4) / 2);
    double start = -std::numbers::pi / 2;
    size_t inserted = 0;
    for (size_t i = 0; i < m_array.size(); ++i) {
        const double sweep = m_array[i] / 100.0 * 2 * std::numbers::pi;
        if (sweep > 0) {
            auto slice = std::make_shared<ui::ShapeLayer>();
            slice->name = sliceLayerName;
            slice->frame = { 0, 0, w, h };
            slice->path.moveTo(centre);
            slice->path.addArc(centre, radius, start, start + sweep, true);
            slice->path.close();
            slice->fillColor = colorAt(i);
            slice->strokeColor.reset();
            root->insertSublayer(slice, inserted++);
        }
        start += sweep;
    }
    setNeedsDisplay();
}

void PJNView::addButton()
{
    for (auto& label : m_labels)
        label->removeFromSuperview();
    m_labels.clear();
    const double fw = frame().width(), fh = frame().height();
    const double half = fw / 4;   // the label stands from the centre outwards, fw / 2 long
    double angle = 0;
    for (size_t i = 0; i < m_array.size(); ++i) {
        const int p = m_array[i];
        const double turn = m_array.size() == 1 ? 0 : angle + std::numbers::pi * p / 100;
        angle += 2 * std::numbers::pi * p / 100;
        // A slice of nothing has no room for a label: it would lie on its neighbour.
        if (p == 0)
            continue;
        // Below the pie's middle a label turned along its slice would read upside down: it is
        // turned half a circle more and its text moved to the other end, so it lies where it
        // would have and reads upright.
        const bool flipped = std::cos(turn) < -1e-9;

        auto button = std::make_shared<ui::Button>();
        button->setTag(static_cast<int>(i));
        button->setUserInteractionEnabled(false);
        button->setBounds({ 0, 0, fw / 4, fw / 2 });
        // Its foot on the pie's centre: the centre sits half its length out along the slice.
        button->setCenter({ fw / 2 + half * std::sin(turn), fh / 2 - half * std::cos(turn) });
        const std::string name = i < titleArr.size() ? titleArr[i] : "";
        const std::string text = std::to_string(p) + "%\n" + name;
        button->setTitle(flipped ? text + "\n\n\n\n" : "\n\n\n\n" + text);
        button->setTitleColor(ui::Color::white());
        button->titleLabel()->setNumberOfLines(0);
        button->titleLabel()->setTextAlignment(ui::TextAlignment::Center);
        button->titleLabel()->setFont(ui::Font::system(14));
        // The text sits out towards the rim, where neighbouring slices are wide enough for it.
        if (flipped)
            button->titleEdgeInsets.top = fw * 0.075;
        else
            button->titleEdgeInsets.bottom = fw * 0.075;
        button->setTransform(rotation(flipped ? turn + std::numbers::pi : turn));
        addSubview(button);
        m_labels.push_back(button);
    }
}
