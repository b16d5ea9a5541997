#include "platforms/NHTabView.h"

#include "platforms/CommentView.h"
#include "platforms/ItemDetailView.h"
#include "platforms/PicAndTextIntroduceView.h"

#include "platform/ui/Screen.h"

namespace {

std::shared_ptr<NHTabItemBaseView> makePage(const std::string& className)
{
    if (className == "PicAndTextIntroduceView")
        return std::make_shared<PicAndTextIntroduceView>();
    if (className == "ItemDetailView")
        return std::make_shared<ItemDetailView>();
    if (className == "CommentView")
        return std::make_shared<CommentView>();
    return std::make_shared<NHTabItemBaseView>();
}

}

std::shared_ptr<NHTabView> NHTabView::make(const std::vector<NHTabConfig>& configs)
{
    auto pager = std::make_shared<NHTabView>();
    pager->initWithTabConfigArray(configs);
    return pager;
}

void NHTabView::initWithTabConfigArray(const std::vector<NHTabConfig>& configs)
{
    const ui::Rect screen = ui::Screen::main().bounds();
    const double width = screen.width();
    setFrame({ 0, 0, width, screen.height() - 49 - 60 });
    setAccessibilityIdentifier("tabView");

    std::vector<std::string> titles;
    for (const auto& config : configs)
        titles.push_back(config.title);
    tabTitleView = std::make_shared<NHTabTitleView>(titles);
    tabTitleView->wireButtons();
    std::weak_ptr<NHTabView> weak = std::static_pointer_cast<NHTabView>(shared_from_this());
    tabTitleView->titleClickBlock = [weak, width](int index) {
        auto pager = weak.lock();
        if (pager && pager->tabContentView)
            pager->tabContentView->setContentOffset({ index * width, 0 });
    };
    addSubview(tabTitleView);

    const double top = NHTabTitleView::height;
    tabContentView = std::make_shared<ui::ScrollView>(ui::Rect(0, top, width, frame().height() - top));
    tabContentView->setAccessibilityIdentifier("tabContentView");
    tabContentView->setContentSize({ width * static_cast<double>(configs.size()), tabContentView->frame().height() });
    tabContentView->pagingEnabled = true;
    tabContentView->bounces = false;
    tabContentView->showsHorizontalScrollIndicator = false;
    tabContentView->delegate = std::static_pointer_cast<NHTabView>(shared_from_this());
    addSubview(tabContentView);

    for (const auto& config : configs) {
        auto page = makePage(config.view);
        tabContentView->addSubview(page);
        page->renderUIWithInfo(config);
        pages.push_back(page);
    }
}

void NHTabView::scrollViewDidEndDecelerating(ui::ScrollView& scrollView)
{
    const double width = ui::Screen::main().bounds().width();
    tabTitleView->setItemSelected(static_cast<int>(scrollView.contentOffset().x / width));
}
