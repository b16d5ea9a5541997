#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace ui {

class Image;

// Title colour and font of bar texts (the phone's text attributes dictionary).
struct TextAttributes {
    std::optional<Color> foregroundColor;
    std::optional<Font> font;
    bool operator==(const TextAttributes&) const = default;
};

// One tab's button: title, images for the normal and the selected look, a badge.
class TabBarItem {
public:
    TabBarItem() = default;
    TabBarItem(std::string title, std::shared_ptr<Image> image, std::shared_ptr<Image> selectedImage);

    const std::string& title() const { return m_title; }
    void setTitle(std::string title);
    const std::shared_ptr<Image>& image() const { return m_image; }
    void setImage(std::shared_ptr<Image> image);
    const std::shared_ptr<Image>& selectedImage() const { return m_selectedImage; }
    void setSelectedImage(std::shared_ptr<Image> image);
    // nullopt: no badge. "" shows an empty badge, as on the phone.
    const std::optional<std::string>& badgeValue() const { return m_badgeValue; }
    void setBadgeValue(std::optional<std::string> value);
    bool enabled = true;
    int tag = 0;

    // Per state (Normal, Selected).
    void setTitleTextAttributes(const TextAttributes& attributes, ControlState state);
    TextAttributes titleTextAttributes(ControlState state) const;
    Point titlePositionAdjustment() const { return m_titleOffset; }
    void setTitlePositionAdjustment(Point offset);
    EdgeInsets imageInsets() const { return m_imageInsets; }
    void setImageInsets(const EdgeInsets& insets);

    // The tab bar that shows this item listens here.
    std::function<void()> onChange;

private:
    void changed();

    std::string m_title;
    std::shared_ptr<Image> m_image;
    std::shared_ptr<Image> m_selectedImage;
    std::optional<std::string> m_badgeValue;
    std::map<ControlState, TextAttributes> m_attributes;
    Point m_titleOffset;
    EdgeInsets m_imageInsets;
};

}
