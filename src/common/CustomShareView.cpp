#include "common/CustomShareView.h"

#include "common/ColorAddition.h"
#include "platform/foundation/RunLoop.h"
#include "platform/outside/ShareClient.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <array>

namespace {

struct ShareTarget {
    const char* field;
    const char* icon;
    const char* caption;
    const char* service;
};

// In tag order: the grid position, the button's field and the service are one and the same index.
constexpr std::array<ShareTarget, 5> shareTargets { {
    { "wxButton", "wxlogoimage", "微信", outside::ShareClient::WechatSession },
    { "pyqButton", "pyqlogoimage", "朋友圈", outside::ShareClient::WechatTimeline },
    { "qqButton", "qqlogoimage", "腾讯QQ", outside::ShareClient::QQ },
    { "qqZoneButton", "qqzonelogoimage", "QQ空间", outside::ShareClient::QZone },
    { "xlwbButton", "xlwblogoimage", "新浪微博", outside::ShareClient::Sina },
} };

std::shared_ptr<ui::Label> hairline(const ui::Rect& frame)
{
    auto line = std::make_shared<ui::Label>(frame);
    line->setBackgroundColor(colorWithHexString("cccccc"));
    return line;
}

}

std::optional<std::string> CustomShareView::shareServiceForTag(int tag)
{
    if (tag < 0 || tag >= static_cast<int>(shareTargets.size()))
        return std::nullopt;
    return std::string(shareTargets[static_cast<size_t>(tag)].service);
}

CustomShareView::CustomShareView(const ui::Rect& frame)
    : ui::View(frame)
{
    const double w = frame.width();
    const double h = frame.height();
    setBackgroundColor(ui::Color::rgba(1, 1, 1, 0));

    bgButton = std::make_shared<ui::Button>(ui::Rect(0, 0, w, h), ui::ButtonType::Custom);
    bgButton->setAccessibilityIdentifier("bgButton");
    bgButton->setBackgroundColor(ui::Color::black());
    bgButton->setAlpha(restingVeilAlpha);
    // The buttons are the panel's own subviews and the destructor drops these actions, so the
    // bare pointer never outlives the panel.
    bgButton->addAction([this](ui::Control& sender) { bgButtonClick(sender); }, ui::ControlEvent::TouchUpInside);
    addSubview(bgButton);

    bottomView = std::make_shared<ui::View>(ui::Rect(0, h, w, panelHeight));
    bottomView->setAccessibilityIdentifier("bottomView");
    bottomView->setBackgroundColor(ui::Color::white());
    addSubview(bottomView);

    bottomView->addSubview(hairline({ 0, 0, w, 0.5 }));

    cancelButton = std::make_shared<ui::Button>(ui::Rect(0, panelHeight - 45, w, 45), ui::ButtonType::System);
    cancelButton->setAccessibilityIdentifier("cancelButton");
    cancelButton->setBackgroundColor(colorWithHexString("f14b83"));
    cancelButton->setTitle("取消");
    cancelButton->setTitleColor(ui::Color::white());
    cancelButton->titleLabel()->setFont(ui::Font::system(18));
    cancelButton->addAction([this](ui::Control& sender) { cancelButtonClick(sender); },
                            ui::ControlEvent::TouchUpInside);
    bottomView->addSubview(cancelButton);

    auto titleLine = hairline({ 0, 40, w, 0.5 });
    bottomView->addSubview(titleLine);
    // White behind the text, so the line reads as two strokes either side of the title.
    auto title = std::make_shared<ui::Label>(ui::Rect(0, 0, 80, 25));
    title->setCenter(titleLine->center());
    title->setBackgroundColor(ui::Color::white());
    title->setText("分享到");
    title->setTextColor(colorWithHexString("111111"));
    title->setTextAlignment(ui::TextAlignment::Center);
    title->setFont(ui::Font::system(16));
    bottomView->addSubview(title);

    const double cellWidth = w / 3;
    for (size_t i = 0; i < shareTargets.size(); ++i) {
        const auto& target = shareTargets[i];
        const int column = static_cast<int>(i % 3);
        const int row = static_cast<int>(i / 3);
        auto button = std::make_shared<ui::Button>(
            ui::Rect(cellWidth * column, 65 + 80.0 * row, cellWidth, 80), ui::ButtonType::Custom);
        button->setTag(static_cast<int>(i));
        button->setAccessibilityIdentifier(target.field);
        bottomView->addSubview(button);

        // Icon and caption take no touches, so a tap anywhere in the cell reaches the button.
        const ui::Point middle = button->center();
        auto icon = std::make_shared<ui::ImageView>(ui::Image::named(target.icon));
        icon->setBounds({ 0, 0, 40, 40 });
        icon->setCenter({ middle.x, middle.y - 15 });
        bottomView->addSubview(icon);

        auto caption = std::make_shared<ui::Label>(ui::Rect(0, 0, cellWidth, 20));
        caption->setCenter({ middle.x, middle.y + 20 });
        caption->setText(target.caption);
        caption->setTextColor(colorWithHexString("111111"));
        caption->setTextAlignment(ui::TextAlignment::Center);
        caption->setFont(ui::Font::system(13));
        bottomView->addSubview(caption);

        switch (i) {
        case 0: wxButton = button; break;
        case 1: pyqButton = button; break;
        case 2: qqButton = button; break;
        case 3: qqZoneButton = button; break;
        default: xlwbButton = button; break;
        }
    }
}

CustomShareView::~CustomShareView()
{
    // A host may still hold a button; its actions must not reach a panel that is gone.
    if (bgButton)
        bgButton->removeTarget(nullptr);
    if (cancelButton)
        cancelButton->removeTarget(nullptr);
}

std::shared_ptr<ui::Button> CustomShareView::targetButton(int tag) const
{
    switch (tag) {
    case 0: return wxButton;
    case 1: return pyqButton;
    case 2: return qqButton;
    case 3: return qqZoneButton;
    case 4: return xlwbButton;
    default: return nullptr;
    }
}

void CustomShareView::showShareView()
{
    m_shown = true;
    setHidden(false);
    const ui::Rect area = bounds();
    View::animate(animationDuration, [this, area] {
        bgButton->setAlpha(veilAlpha);
        bottomView->setFrame({ 0, area.height() - panelHeight, area.width(), panelHeight });
    });
}

void CustomShareView::hideShareView()
{
    m_shown = false;
    const ui::Rect area = bounds();
    std::weak_ptr<View> weakSelf = weak_from_this();
    View::animate(animationDuration, [this, area] {
        bgButton->setAlpha(restingVeilAlpha);
        bottomView->setFrame({ 0, area.height(), area.width(), panelHeight });
    }, [weakSelf](bool) {
        auto self = std::static_pointer_cast<CustomShareView>(weakSelf.lock());
        // Hidden, the closed panel's veil no longer catches the host's touches.
        if (self && !self->m_shown)
            self->setHidden(true);
    });
}

void CustomShareView::hideThenPost(std::function<void()> post)
{
    hideShareView();
    fnd::RunLoop::main().after(postDelay, std::move(post));
}

void CustomShareView::cancelButtonClick(ui::Control&)
{
    hideShareView();
}

void CustomShareView::bgButtonClick(ui::Control&)
{
    hideShareView();
}
