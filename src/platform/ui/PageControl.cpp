#include "platform/ui/PageControl.h"

#include <algorithm>

namespace ui {

PageControl::PageControl(const Rect& frame)
    : Control(frame)
{
}

void PageControl::setNumberOfPages(int pages)
{
    m_pages = std::max(0, pages);
    m_current = std::clamp(m_current, 0, std::max(0, m_pages - 1));
    setNeedsDisplay();
}

void PageControl::setCurrentPage(int page)
{
    m_current = std::clamp(page, 0, std::max(0, m_pages - 1));
    setNeedsDisplay();
}

Size PageControl::sizeForNumberOfPages(int pages) const
{
    return { pages > 0 ? 7.0 * pages + 9.0 * (pages - 1) : 0, 37 };
}

void PageControl::didTapInside(const Touch& touch)
{
    Point p = touch.locationIn(this);
    int page = p.x < bounds().midX() ? m_current - 1 : m_current + 1;
    page = std::clamp(page, 0, std::max(0, m_pages - 1));
    if (page == m_current)
        return;
    setCurrentPage(page);
    sendActionsForControlEvents(ControlEvent::ValueChanged);
}

}
