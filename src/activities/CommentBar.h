#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"

#include <memory>

// The white bar at the foot of the video screen: a rounded field with the comment's text view
// and, at the right end, the round "发送" mark under a transparent send button. It only builds
// and places them; the screen answers the text view and the button.
class CommentBar : public ui::View {
public:
    static constexpr double height = 45;
    static constexpr const char* placeholder = "来都来了，发条弹幕吧";

    // `width` is the screen's; the bar starts at the bottom of a screen `screenHeight` high.
    CommentBar(double width, double screenHeight);
    const char* className() const override { return "CommentBar"; }

    std::shared_ptr<ui::TextView> textView;
    std::shared_ptr<ui::Button> sendButton;
};
