#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class ActionSheet;
class Button;
class Label;

class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void actionSheetClickedButtonAtIndex(ActionSheet&, int buttonIndex) { (void)buttonIndex; }
    virtual void actionSheetDidDismissWithButtonIndex(ActionSheet&, int buttonIndex) { (void)buttonIndex; }
};

// A sheet of choices from the bottom of the window over a dimmed screen. Button indices: the
// destructive button first (when there is one), then the other buttons in order, the cancel
// button last. A tap on the dimmed area counts as cancel.
class ActionSheet : public View {
public:
    using Handler = std::function<void(ActionSheet&, int buttonIndex)>;

    ActionSheet(std::string title, std::weak_ptr<ActionSheetDelegate> delegate, std::string cancelButtonTitle,
                std::string destructiveButtonTitle, std::vector<std::string> otherButtonTitles);
    ~ActionSheet() override;
    const char* className() const override { return "ActionSheet"; }

    const std::string& title() const { return m_title; }
    std::weak_ptr<ActionSheetDelegate> delegate;
    Handler onClick;

    int addButtonWithTitle(std::string title);
    int numberOfButtons() const { return static_cast<int>(m_buttonTitles.size()); }
    std::string buttonTitleAtIndex(int index) const;
    const std::vector<std::string>& buttonTitles() const { return m_buttonTitles; }
    int cancelButtonIndex() const { return m_cancelIndex; }
    int destructiveButtonIndex() const { return m_destructiveIndex; }

    // Shows the sheet over the window of `view` (the key window when `view` is in none).
    void showInView(View& view);
    bool isVisible() const { return m_visible; }
    void dismissWithClickedButtonIndex(int index, bool animated = true);
    bool tapButton(const std::string& title);
    bool tapButtonAtIndex(int index);

    const std::vector<std::shared_ptr<Button>>& buttons() const { return m_buttons; }

    static std::vector<std::shared_ptr<ActionSheet>> visibleSheets();
    static std::shared_ptr<ActionSheet> topSheet();
    static void dismissAll();

    void layoutSubviews() override;

private:
    void build();

    std::string m_title;
    std::string m_cancelTitle;
    std::vector<std::string> m_buttonTitles;
    int m_cancelIndex = -1;
    int m_destructiveIndex = -1;
    bool m_visible = false;
    bool m_clicked = false;
    std::shared_ptr<Button> m_veil;
    std::shared_ptr<View> m_panel;
    std::shared_ptr<Label> m_titleLabel;
    std::vector<std::shared_ptr<Button>> m_buttons;
};

}
