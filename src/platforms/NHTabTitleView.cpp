#include "platforms/NHTabTitleView.h"

#include "common/ColorAddition.h"

#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

#include <array>

namespace {

// The icons go by position; the bar only ever shows these three tabs.
constexpr std::array<const char*, 3> icons { "手机", "电脑", "游戏" };

}

NHTabTitleView::NHTabTitleView(const std::vector<std::string>& titles)
    : titleArray(titles)
{
    const double width = ui::Screen::main().bounds().width();
    setFrame({ -0.5, 0, width + 1, height });
    layer()->borderWidth = 0.5;
    layer()->borderColor = colorWithHexString("dddddd");
    setBackgroundColor(ui::Color::white());

    const double buttonWidth = titles.empty() ? width : width / static_cast<double>(titles.size());
    for (size_t i = 0; i < titles.size(); ++i) {
        auto button = std::make_shared<ui::Button>(ui::Rect(static_cast<double>(i) * buttonWidth, 0, buttonWidth, height));
        button->setTitle(" " + titles[i]);
        if (i < icons.size())
            button->setImage(ui::Image::named(icons[i]));
        button->titleLabel()->setFont(ui::Font::system(15));
        button->setTitleColor(colorWithHexString(i == 0 ? "f14b83" : "333333"));
        button->setTag(static_cast<int>(i));
        button->setAccessibilityIdentifier("tabTitle" + std::to_string(i));
        addSubview(button);
        titleBtnArray.push_back(button);
    }

    indicateLine = std::make_shared<ui::View>();
    indicateLine->setBounds({ 0, 0, 60, 1 });
    indicateLine->setCenter({ width / 6, 39 });
    indicateLine->setBackgroundColor(colorWithHexString("f14b83"));
    indicateLine->setAccessibilityIdentifier("indicateLine");
    addSubview(indicateLine);
}

void NHTabTitleView::wireButtons()
{
    auto me = std::static_pointer_cast<NHTabTitleView>(shared_from_this());
    for (auto& button : titleBtnArray)
        button->addTarget(me, &NHTabTitleView::clickBtn, ui::ControlEvent::TouchDown);
}

void NHTabTitleView::clickBtn(ui::Control& sender)
{
    setItemSelected(sender.tag());
    if (titleClickBlock)
        titleClickBlock(sender.tag());
}

void NHTabTitleView::setItemSelected(int index)
{
    for (size_t i = 0; i < titleBtnArray.size(); ++i)
        titleBtnArray[i]->setTitleColor(colorWithHexString(static_cast<int>(i) == index ? "f14b83" : "333333"));
    const double width = ui::Screen::main().bounds().width();
    auto line = indicateLine;
    ui::View::animate(0.2, [line, width, index] { line->setCenter({ width / 6 * (2 * index + 1), 39 }); });
}
