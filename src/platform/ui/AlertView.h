#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class AlertView;
class Button;
class Label;

class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void clickedButtonAtIndex(AlertView&, int buttonIndex) { (void)buttonIndex; }
    virtual void didDismissWithButtonIndex(AlertView&, int buttonIndex) { (void)buttonIndex; }
};

// A modal alert: title, message and buttons in a box over a dimmed window. show() puts it on
// top of the key window, where it stays (held by the window's alert stack) until a button is
// tapped. The cancel button has index 0 when there is one; the other buttons follow in order.
class AlertView : public View {
public:
    using Handler = std::function<void(AlertView&, int buttonIndex)>;

    AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate,
              std::string cancelButtonTitle, std::vector<std::string> otherButtonTitles = {});
    ~AlertView() override;
    const char* className() const override { return "AlertView"; }

    const std::string& title() const { return m_title; }
    const std::string& message() const { return m_message; }
    std::weak_ptr<AlertViewDelegate> delegate;
    // Called after the delegate, for alerts that answer with a block.
    Handler onClick;

    int addButtonWithTitle(std::string title);
    int numberOfButtons() const { return static_cast<int>(m_buttonTitles.size()); }
    std::string buttonTitleAtIndex(int index) const;
    const std::vector<std::string>& buttonTitles() const { return m_buttonTitles; }
    int cancelButtonIndex() const { return m_cancelIndex; }
    int firstOtherButtonIndex() const;

    void show();
    bool isVisible() const { return m_visible; }
    // Closes the alert as if the button had been tapped (the delegate hears of it).
    void dismissWithClickedButtonIndex(int index, bool animated = true);

    // The user's tap on a button: by its title, or by index. False when there is no such button
    // or the alert is not showing.
    bool tapButton(const std::string& title);
    bool tapButtonAtIndex(int index);

    // The button views, in index order (for hit-tested taps).
    const std::vector<std::shared_ptr<Button>>& buttons() const { return m_buttons; }
    const std::shared_ptr<Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<Label>& messageLabel() const { return m_messageLabel; }

    // Alerts showing now, oldest first; the last one is the one on top.
    static std::vector<std::shared_ptr<AlertView>> visibleAlerts();
    static std::shared_ptr<AlertView> topAlert();
    // Drops every alert without callbacks (between tests).
    static void dismissAll();

    void layoutSubviews() override;

private:
    void build();

    std::string m_title;
    std::string m_message;
    std::vector<std::string> m_buttonTitles;
    int m_cancelIndex = -1;
    bool m_visible = false;
    bool m_clicked = false;
    std::shared_ptr<View> m_box;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<Label> m_messageLabel;
    std::vector<std::shared_ptr<Button>> m_buttons;
};

}
