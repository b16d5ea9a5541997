#pragma once

#include "platforms/NHTabItemBaseView.h"
#include "platforms/NHTabTitleView.h"

#include "platform/ui/ScrollView.h"

#include <memory>
#include <vector>

// The pager of the home tab: a bar of titles over a horizontally paging row of pages, one per
// configuration.
class NHTabView : public ui::View, public ui::ScrollViewDelegate {
public:
    // Build with make(): the pages and the title bar need the pager to be owned first.
    static std::shared_ptr<NHTabView> make(const std::vector<NHTabConfig>& configs);
    NHTabView() = default;
    const char* className() const override { return "NHTabView"; }

    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

    std::shared_ptr<NHTabTitleView> tabTitleView;
    std::shared_ptr<ui::ScrollView> tabContentView;
    std::vector<std::shared_ptr<NHTabItemBaseView>> pages;

private:
    void initWithTabConfigArray(const std::vector<NHTabConfig>& configs);
};
