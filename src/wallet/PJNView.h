#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

// A month's income as a pie: one slice per platform in the palette's colours, clockwise from
// twelve o'clock, each with its percentage and name laid along the slice's middle.
class PJNView : public ui::View {
public:
    // Slice i and legend swatch i + 1 share colour i (repeating past the last).
    static const std::vector<std::string>& palette();
    static ui::Color colorAt(size_t index);

    explicit PJNView(const ui::Rect& frame);
    const char* className() const override { return "PJNView"; }

    std::vector<std::string> titleArr;
    // Whole percentages, one per slice.
    const std::vector<int>& array() const { return m_array; }

    void showPieWithAccountArray(const std::vector<int>& shares);
    // The slice labels, rebuilt.
    void addButton();
    // The slices, rebuilt as filled arcs on the view's layer.
    void drawRect();
    using ui::View::drawRect;
    void setFrame(const ui::Rect& frame) override;

private:
    std::vector<int> m_array;
    std::vector<std::shared_ptr<ui::View>> m_labels;
};
