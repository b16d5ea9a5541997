#pragma once

#include "platform/outside/RefreshControl.h"

namespace outside {

// Pull up past the end of a list to load its next page.
class RefreshFooter : public RefreshControl {
public:
    static std::shared_ptr<RefreshFooter> footer();
    const char* className() const override { return "RefreshFooter"; }

    // Nothing more to load: pulling does nothing until reset.
    void endRefreshingWithNoMoreData();
    void resetNoMoreData();

protected:
    std::string textFor(RefreshState state) const override;
    double stripY(const ui::ScrollView& scroll) const override;
    bool pulledFarEnough(const ui::ScrollView& scroll) const override;
    void addInset(ui::ScrollView& scroll, double amount) override;
    void revealStrip(ui::ScrollView& scroll) override;
};

}
