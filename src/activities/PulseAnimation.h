#pragma once

#include "platform/ui/View.h"

#include <memory>

// The like animation: the view's bounds grow to `grown` in `step` seconds, then go back to
// `rest` in as long again.
inline void pulseBounds(const std::shared_ptr<ui::View>& view, ui::Size grown, ui::Size rest, double step = 0.2)
{
    std::weak_ptr<ui::View> weak = view;
    ui::View::animate(step, [weak, grown] {
        if (auto target = weak.lock())
            target->setBounds({ 0, 0, grown.width, grown.height });
    }, [weak, rest, step](bool) {
        ui::View::animate(step, [weak, rest] {
            if (auto target = weak.lock())
                target->setBounds({ 0, 0, rest.width, rest.height });
        });
    });
}
