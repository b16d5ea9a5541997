#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/View.h"

#include <memory>

// A navigation bar coloured by a view of our own below its parts, reaching over the status-bar
// strip above the bar.
namespace NavigationBarBackground {

// The view attached to the bar (kept while the bar lives), or nullptr.
std::shared_ptr<ui::View> overlay(const ui::NavigationBar& bar);
void setOverlay(ui::NavigationBar& bar, std::shared_ptr<ui::View> overlay);
// Makes the overlay on first use, then gives it the colour.
void cnSetBackgroundColor(ui::NavigationBar& bar, ui::Color color);
// Takes the overlay out and forgets it.
void cnReset(ui::NavigationBar& bar);

}
