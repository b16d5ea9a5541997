#include "platform/ui/Button.h"

#include "platform/ui/Image.h"

#include <cmath>

namespace ui {

namespace {

uint32_t key(ControlState state) { return static_cast<uint32_t>(state); }

}

Button::Button(ButtonType type)
    : m_type(type)
    , m_titleLabel(std::make_shared<Label>())
    , m_imageView(std::make_shared<ImageView>())
{
    setBackgroundColor(std::nullopt);
    setOpaque(false);
    m_titleLabel->setFont(type == ButtonType::System ? Font::system(15) : Font::system(15));
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    m_titleLabel->setLineBreakMode(LineBreakMode::TruncateMiddle);
    addSubview(m_imageView);
    addSubview(m_titleLabel);
    refresh();
}

Button::Button(const Rect& frame, ButtonType type)
    : Button(type)
{
    setFrame(frame);
}

template<class T>
std::optional<T> Button::lookup(const std::map<uint32_t, T>& values, ControlState state)
{
    auto find = [&](ControlState s) -> std::optional<T> {
        auto it = values.find(key(s));
        if (it == values.end())
            return std::nullopt;
        return it->second;
    };
    if (auto v = find(state))
        return v;
    uint32_t s = key(state);
    // Highlighted while selected falls back to selected, then to normal.
    if ((s & key(ControlState::Selected)) && (s & key(ControlState::Highlighted))) {
        if (auto v = find(ControlState::Selected))
            return v;
    }
    return find(ControlState::Normal);
}

void Button::setTitle(std::optional<std::string> title, ControlState state)
{
    if (title)
        m_titles[key(state)] = *title;
    else
        m_titles.erase(key(state));
    refresh();
}

std::optional<std::string> Button::titleForState(ControlState state) const
{
    return lookup(m_titles, state);
}

void Button::setTitleColor(std::optional<Color> color, ControlState state)
{
    if (color)
        m_titleColors[key(state)] = *color;
    else
        m_titleColors.erase(key(state));
    refresh();
}

std::optional<Color> Button::titleColorForState(ControlState state) const
{
    return lookup(m_titleColors, state);
}

void Button::setImage(std::shared_ptr<Image> image, ControlState state)
{
    if (image)
        m_images[key(state)] = std::move(image);
    else
        m_images.erase(key(state));
    refresh();
}

std::shared_ptr<Image> Button::imageForState(ControlState state) const
{
    return lookup(m_images, state).value_or(nullptr);
}

void Button::setBackgroundImage(std::shared_ptr<Image> image, ControlState state)
{
    if (image)
        m_backgroundImages[key(state)] = std::move(image);
    else
        m_backgroundImages.erase(key(state));
    refresh();
}

std::shared_ptr<Image> Button::backgroundImageForState(ControlState state) const
{
    return lookup(m_backgroundImages, state).value_or(nullptr);
}

std::string Button::currentTitle() const
{
    return titleForState(state()).value_or("");
}

Color Button::currentTitleColor() const
{
    if (auto c = titleColorForState(state()))
        return *c;
    if (m_type == ButtonType::System) {
        if (!isEnabled())
            return Color::rgba(0.5, 0.5, 0.5, 0.5);
        Color tint = tintColor().value_or(Color::rgb255(0, 122, 255));
        return isHighlighted() ? tint.withAlpha(0.2) : tint;
    }
    return Color::white();
}

std::shared_ptr<Image> Button::currentImage() const
{
    return imageForState(state());
}

std::shared_ptr<Image> Button::currentBackgroundImage() const
{
    return backgroundImageForState(state());
}

void Button::stateDidChange()
{
    refresh();
}

void Button::refresh()
{
    m_titleLabel->setText(currentTitle());
    m_titleLabel->setTextColor(currentTitleColor());
    m_titleLabel->setHidden(currentTitle().empty());
    m_imageView->setImage(currentImage());
    m_imageView->setHidden(!currentImage());
    setNeedsLayout();
}

Size Button::sizeThatFits(Size) const
{
    Size title = currentTitle().empty() ? Size {} : m_titleLabel->sizeThatFits({});
    Size image = currentImage() ? currentImage()->size() : Size {};
    Size background = currentBackgroundImage() ? currentBackgroundImage()->size() : Size {};
    double w = title.width + image.width + contentEdgeInsets.left + contentEdgeInsets.right;
    double h = std::max(title.height, image.height) + contentEdgeInsets.top + contentEdgeInsets.bottom;
    return { std::max(w, background.width), std::max(h, background.height) };
}

void Button::layoutSubviews()
{
    Rect b = bounds();
    Rect content { b.x() + contentEdgeInsets.left, b.y() + contentEdgeInsets.top,
                   b.width() - contentEdgeInsets.left - contentEdgeInsets.right,
                   b.height() - contentEdgeInsets.top - contentEdgeInsets.bottom };
    Size image = currentImage() ? currentImage()->size() : Size {};
    Size title = currentTitle().empty() ? Size {} : m_titleLabel->sizeThatFits({});
    title.width = std::min(title.width, std::max(0.0, content.width() - image.width));
    double total = image.width + title.width;
    double x = content.x();
    switch (contentHorizontalAlignment) {
    case ContentHorizontalAlignment::Center:
    case ContentHorizontalAlignment::Fill:
        x = content.x() + (content.width() - total) / 2;
        break;
    case ContentHorizontalAlignment::Left:
        break;
    case ContentHorizontalAlignment::Right:
        x = content.maxX() - total;
        break;
    }
    auto vertical = [&](double h) {
        switch (contentVerticalAlignment) {
        case ContentVerticalAlignment::Top:
            return content.y();
        case ContentVerticalAlignment::Bottom:
            return content.maxY() - h;
        default:
            return content.y() + (content.height() - h) / 2;
        }
    };
    m_imageView->setFrame({ x + imageEdgeInsets.left - imageEdgeInsets.right, vertical(image.height) + imageEdgeInsets.top - imageEdgeInsets.bottom,
                            image.width, image.height });
    m_titleLabel->setFrame({ x + image.width + titleEdgeInsets.left - titleEdgeInsets.right,
                             vertical(title.height) + titleEdgeInsets.top - titleEdgeInsets.bottom, title.width, title.height });
}

}
