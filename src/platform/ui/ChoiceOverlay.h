#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

// What an alert and an action sheet share: a list of button titles over the whole window, shown
// on a stack of its kind, closed by the first tap on a button (the delegate hears of the click,
// then `onClick`, and of the dismissal once the overlay has left the window). `Self` is the
// overlay itself: it tells its own delegate and draws its own buttons.
template <class Self>
class ChoiceOverlay : public View {
public:
    using Handler = std::function<void(Self&, int buttonIndex)>;

    // Called after the delegate, for overlays that answer with a block.
    Handler onClick;

    int numberOfButtons() const { return static_cast<int>(m_buttonTitles.size()); }
    std::string buttonTitleAtIndex(int index) const
    {
        if (index < 0 || index >= numberOfButtons())
            return {};
        return m_buttonTitles[static_cast<size_t>(index)];
    }
    const std::vector<std::string>& buttonTitles() const { return m_buttonTitles; }
    int cancelButtonIndex() const { return m_cancelIndex; }

    bool isVisible() const { return m_visible; }
    // Closes the overlay as if the button had been tapped (the delegate hears of it).
    void dismissWithClickedButtonIndex(int index, bool animated = true);

    // The user's tap on a button: by its title, or by index. False when there is no such button
    // or the overlay is not showing.
    bool tapButton(const std::string& title)
    {
        auto it = std::find(m_buttonTitles.begin(), m_buttonTitles.end(), title);
        if (it == m_buttonTitles.end())
            return false;
        return tapButtonAtIndex(static_cast<int>(it - m_buttonTitles.begin()));
    }
    bool tapButtonAtIndex(int index)
    {
        if (!m_visible || m_clicked || index < 0 || index >= numberOfButtons())
            return false;
        dismissWithClickedButtonIndex(index, true);
        return true;
    }

    // The button views, in index order (for hit-tested taps).
    const std::vector<std::shared_ptr<Button>>& buttons() const { return m_buttons; }

    // Drops every overlay of this kind without callbacks (between tests).
    static void dismissAll()
    {
        auto showing = std::move(stack());
        stack().clear();
        for (auto& overlay : showing) {
            overlay->m_visible = false;
            overlay->removeFromSuperview();
        }
    }

protected:
    // With `onlyNewestShows`, the overlays below the newest hide until it goes.
    ChoiceOverlay(const Rect& frame, bool onlyNewestShows)
        : View(frame)
        , m_onlyNewestShows(onlyNewestShows)
    {
    }

    // Overlays showing now, oldest first; the last one is on top.
    static std::vector<std::shared_ptr<Self>>& stack()
    {
        static std::vector<std::shared_ptr<Self>> showing;
        return showing;
    }

    // Builds the buttons and puts the overlay on top of `window` (when there is one).
    void present(Window* window);
    // A tap on `button` taps the button at `index`, while the overlay lives.
    void tapsButtonAtIndex(Button& button, int index)
    {
        std::weak_ptr<View> weak = weak_from_this();
        button.addAction(
            [weak, index](Control&) {
                if (auto overlay = weak.lock())
                    static_cast<Self&>(*overlay).tapButtonAtIndex(index);
            },
            ControlEvent::TouchUpInside);
    }

    virtual void build() = 0;
    virtual void clicked(int buttonIndex) = 0;
    virtual void dismissed(int buttonIndex) = 0;

    std::vector<std::string> m_buttonTitles;
    int m_cancelIndex = -1;
    bool m_visible = false;
    std::vector<std::shared_ptr<Button>> m_buttons;

private:
    bool m_onlyNewestShows;
    bool m_clicked = false;
};

template <class Self>
void ChoiceOverlay<Self>::present(Window* window)
{
    if (m_visible)
        return;
    auto self = std::static_pointer_cast<Self>(shared_from_this());
    build();
    m_visible = true;
    m_clicked = false;
    auto& showing = stack();
    if (m_onlyNewestShows)
        for (auto& below : showing)
            below->setHidden(true);
    showing.push_back(self);
    if (window) {
        window->endEditing(true);
        setFrame(window->bounds());
        window->addSubview(self);
    }
}

template <class Self>
void ChoiceOverlay<Self>::dismissWithClickedButtonIndex(int index, bool)
{
    if (!m_visible || m_clicked)
        return;
    m_clicked = true;
    // The callbacks may drop every other reference to this overlay.
    auto self = std::static_pointer_cast<Self>(shared_from_this());
    clicked(index);
    if (onClick) {
        auto handler = onClick;
        handler(*self, index);
    }
    m_visible = false;
    removeFromSuperview();
    auto& showing = stack();
    showing.erase(std::remove(showing.begin(), showing.end(), self), showing.end());
    if (m_onlyNewestShows && !showing.empty())
        showing.back()->setHidden(false);
    dismissed(index);
}

}
