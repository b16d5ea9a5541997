#pragma once

#include "platform/ui/Control.h"

#include <optional>

namespace ui {

// Page dots; disabled, taps do nothing.
class PageControl : public Control {
public:
    PageControl() = default;
    explicit PageControl(const Rect& frame);
    const char* className() const override { return "PageControl"; }

    int numberOfPages() const { return m_pages; }
    void setNumberOfPages(int pages);
    int currentPage() const { return m_current; }
    void setCurrentPage(int page);
    bool hidesForSinglePage = false;
    std::optional<Color> pageIndicatorTintColor;
    std::optional<Color> currentPageIndicatorTintColor;

    Size sizeForNumberOfPages(int pages) const;

protected:
    // A tap on the right half goes one page on, on the left half one back.
    void didTapInside(const Touch& touch) override;

private:
    int m_pages = 0;
    int m_current = 0;
};

}
