#include "platform/ui/TabBarItem.h"

namespace ui {

TabBarItem::TabBarItem(std::string title, std::shared_ptr<Image> image, std::shared_ptr<Image> selectedImage)
    : m_title(std::move(title))
    , m_image(std::move(image))
    , m_selectedImage(std::move(selectedImage))
{
}

void TabBarItem::changed()
{
    if (onChange) {
        auto callback = onChange;
        callback();
    }
}

void TabBarItem::setTitle(std::string title)
{
    m_title = std::move(title);
    changed();
}

void TabBarItem::setImage(std::shared_ptr<Image> image)
{
    m_image = std::move(image);
    changed();
}

void TabBarItem::setSelectedImage(std::shared_ptr<Image> image)
{
    m_selectedImage = std::move(image);
    changed();
}

void TabBarItem::setBadgeValue(std::optional<std::string> value)
{
    m_badgeValue = std::move(value);
    changed();
}

void TabBarItem::setTitleTextAttributes(const TextAttributes& attributes, ControlState state)
{
    m_attributes[state] = attributes;
    changed();
}

TextAttributes TabBarItem::titleTextAttributes(ControlState state) const
{
    auto it = m_attributes.find(state);
    if (it != m_attributes.end())
        return it->second;
    if (state != ControlState::Normal)
        return titleTextAttributes(ControlState::Normal);
    return {};
}

void TabBarItem::setTitlePositionAdjustment(Point offset)
{
    m_titleOffset = offset;
    changed();
}

void TabBarItem::setImageInsets(const EdgeInsets& insets)
{
    m_imageInsets = insets;
    changed();
}

}
