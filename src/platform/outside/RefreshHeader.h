#pragma once

#include "platform/outside/RefreshControl.h"

namespace outside {

// Pull down at the top of a list to reload it.
class RefreshHeader : public RefreshControl {
public:
    static std::shared_ptr<RefreshHeader> header();
    const char* className() const override { return "RefreshHeader"; }

protected:
    std::string textFor(RefreshState state) const override;
    double stripY(const ui::ScrollView& scroll) const override;
    bool pulledFarEnough(const ui::ScrollView& scroll) const override;
    void addInset(ui::ScrollView& scroll, double amount) override;
    void revealStrip(ui::ScrollView& scroll) override;
};

}
