#pragma once

#include "platform/ui/ChoiceOverlay.h"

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
class AlertView : public ChoiceOverlay<AlertView> {
public:
    AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate,
              std::string cancelButtonTitle, std::vector<std::string> otherButtonTitles = {});
    ~AlertView() override;
    const char* className() const override { return "AlertView"; }

    const std::string& title() const { return m_title; }
    const std::string& message() const { return m_message; }
    std::weak_ptr<AlertViewDelegate> delegate;

    int addButtonWithTitle(std::string title);
    int firstOtherButtonIndex() const;

    void show();

    const std::shared_ptr<Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<Label>& messageLabel() const { return m_messageLabel; }

    // Alerts showing now, oldest first; the last one is the one on top.
    static std::vector<std::shared_ptr<AlertView>> visibleAlerts();
    static std::shared_ptr<AlertView> topAlert();

    void layoutSubviews() override;

private:
    void build() override;
    void clicked(int buttonIndex) override;
    void dismissed(int buttonIndex) override;

    std::string m_title;
    std::string m_message;
    std::shared_ptr<View> m_box;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<Label> m_messageLabel;
};

}
