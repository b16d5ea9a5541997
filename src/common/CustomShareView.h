#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The app's own share sheet: a full-screen veil with a white panel that slides up from the
// bottom edge holding five share targets and a cancel button. It shares nothing itself; its host
// listens to the five target buttons and posts to the service their tag stands for
// (shareServiceForTag).
class CustomShareView : public ui::View {
public:
    // Hosts pass the screen's bounds. The panel starts below the visible area, not hidden.
    explicit CustomShareView(const ui::Rect& frame);
    ~CustomShareView() override;
    const char* className() const override { return "CustomShareView"; }

    static constexpr double animationDuration = 0.3;
    static constexpr double panelHeight = 280;
    static constexpr double veilAlpha = 0.4;
    static constexpr double restingVeilAlpha = 0.01;

    // The share client's service for a target button's tag: 0 "wxsession", 1 "wxtimeline",
    // 2 "qq", 3 "qzone", 4 "sina"; nothing for any other tag.
    static std::optional<std::string> shareServiceForTag(int tag);

    void showShareView();
    void hideShareView();
    // A target was chosen: the panel closes and `post` runs postDelay later, as the panel is
    // nearly gone. Hosts pass a block that holds them weakly.
    static constexpr double postDelay = 0.25;
    void hideThenPost(std::function<void()> post);

    void cancelButtonClick(ui::Control& sender);
    void bgButtonClick(ui::Control& sender);

    std::shared_ptr<ui::Button> bgButton;
    std::shared_ptr<ui::Button> wxButton;
    std::shared_ptr<ui::Button> pyqButton;
    std::shared_ptr<ui::Button> qqButton;
    std::shared_ptr<ui::Button> qqZoneButton;
    std::shared_ptr<ui::Button> xlwbButton;
    std::shared_ptr<ui::Button> cancelButton;
    std::shared_ptr<ui::View> bottomView;

    // The five target buttons in tag order.
    std::shared_ptr<ui::Button> targetButton(int tag) const;

private:
    // Whether the panel was last asked to show; a slide-down that a new show interrupted must
    // not hide the panel that is coming back up.
    bool m_shown = false;
};
