#pragma once

#include "platform/ui/ChoiceOverlay.h"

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
class ActionSheet : public ChoiceOverlay<ActionSheet> {
public:
    ActionSheet(std::string title, std::weak_ptr<ActionSheetDelegate> delegate, std::string cancelButtonTitle,
                std::string destructiveButtonTitle, std::vector<std::string> otherButtonTitles);
    ~ActionSheet() override;
    const char* className() const override { return "ActionSheet"; }

    const std::string& title() const { return m_title; }
    std::weak_ptr<ActionSheetDelegate> delegate;

    int addButtonWithTitle(std::string title);
    int destructiveButtonIndex() const { return m_destructiveIndex; }

    // Shows the sheet over the window of `view` (the key window when `view` is in none).
    void showInView(View& view);

    static std::vector<std::shared_ptr<ActionSheet>> visibleSheets();
    static std::shared_ptr<ActionSheet> topSheet();

    void layoutSubviews() override;

private:
    void build() override;
    void clicked(int buttonIndex) override;
    void dismissed(int buttonIndex) override;

    std::string m_title;
    std::string m_cancelTitle;
    int m_destructiveIndex = -1;
    std::shared_ptr<Button> m_veil;
    std::shared_ptr<View> m_panel;
    std::shared_ptr<Label> m_titleLabel;
};

}
