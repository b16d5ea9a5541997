#include "platform/ui/BarButtonItem.h"

namespace ui {

std::shared_ptr<BarButtonItem> BarButtonItem::withTitle(std::string title, BarButtonItemStyle style)
{
    auto item = std::make_shared<BarButtonItem>();
    item->title = std::move(title);
    item->style = style;
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withImage(std::shared_ptr<Image> image, BarButtonItemStyle style)
{
    auto item = std::make_shared<BarButtonItem>();
    item->image = std::move(image);
    item->style = style;
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withCustomView(std::shared_ptr<View> view)
{
    auto item = std::make_shared<BarButtonItem>();
    item->customView = std::move(view);
    return item;
}

void BarButtonItem::sendAction()
{
    if (!enabled || !m_action)
        return;
    // The action may drop the last other reference to this item (a screen replacing its items).
    auto keep = weak_from_this().lock();
    auto action = m_action;
    action(*this);
}

}
