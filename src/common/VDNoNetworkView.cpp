#include "common/VDNoNetworkView.h"

#include "common/ColorAddition.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

#include <mutex>

namespace {

std::mutex g_lock;
std::shared_ptr<VDNoNetworkView> g_shared;

}

std::shared_ptr<VDNoNetworkView> VDNoNetworkView::shareNoNetWorkView()
{
    std::lock_guard guard(g_lock);
    if (!g_shared)
        g_shared = std::shared_ptr<VDNoNetworkView>(new VDNoNetworkView());
    return g_shared;
}

void VDNoNetworkView::resetShared()
{
    std::shared_ptr<VDNoNetworkView> old;
    {
        std::lock_guard guard(g_lock);
        old = std::move(g_shared);
    }
    if (old)
        old->removeFromSuperview();
}

ui::Rect VDNoNetworkView::standardFrame()
{
    const ui::Rect screen = ui::Screen::main().bounds();
    return { 0, 64, screen.width(), screen.height() - 64 };
}

VDNoNetworkView::VDNoNetworkView()
{
    const ui::Rect screen = ui::Screen::main().bounds();
    const double width = screen.width();
    setFrame(standardFrame());
    setBackgroundColor(colorWithHexString("f0f0f0"));

    auto image = std::make_shared<ui::ImageView>(ui::Image::named("nonetwork"));
    image->setBounds({ 0, 0, 160, 110 });
    image->setCenter({ width / 2, 150 });
    addSubview(image);

    auto label = std::make_shared<ui::Label>(ui::Rect(20, 200, width - 40, 70));
    label->setText("网络不给力~\n请检查网络设置后重试");
    label->setTextColor(colorWithHexString("666666"));
    label->setFont(ui::Font::system(14));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setNumberOfLines(0);
    addSubview(label);

    reloadButton = std::make_shared<ui::Button>(ui::ButtonType::System);
    reloadButton->setBounds({ 0, 0, 180, 40 });
    reloadButton->setCenter({ width / 2, 300 });
    reloadButton->setTitle("重新加载");
    reloadButton->setTitleColor(colorWithHexString("666666"));
    reloadButton->setClipsToBounds(true);
    reloadButton->layer()->cornerRadius = 20;
    reloadButton->layer()->borderColor = colorWithHexString("f14b83");
    reloadButton->layer()->borderWidth = 0.5;
    reloadButton->setAccessibilityIdentifier("reloadButton");
    addSubview(reloadButton);
}
