#pragma once

#include "platform/ui/Geometry.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class NavigationController;
class View;
class ViewController;
class Window;
}

// What the test driver asks of the view tree: what shows, where, and what it reads.
namespace vt::query {

// Visible windows, bottom to top.
std::vector<std::shared_ptr<ui::Window>> visibleWindows();
bool classHas(const ui::View& view, const char* part);
bool isAlertView(const ui::View& view);
bool isHudView(const ui::View& view);
// The part of the view that shows: its rectangle in window coordinates, cut by clipping
// ancestors and by the window.
ui::Rect visibleRect(const ui::View& view);
bool isTitleLabelOfButton(const ui::View& view);
// The text a user reads on this view itself (not its subviews); an empty field reads its
// placeholder (then `placeholder` is set).
std::optional<std::string> ownText(const ui::View& view, bool* placeholder = nullptr);
// Depth first in paint order (what is drawn later is on top), visible views only.
void walkVisible(const std::shared_ptr<ui::View>& view, const std::function<void(const std::shared_ptr<ui::View>&)>& visit);
void walkAllVisible(const std::function<void(const std::shared_ptr<ui::View>&)>& visit);
std::string describeView(const ui::View& view);
std::string formatRect(const ui::Rect& r);
void collectTexts(const std::shared_ptr<ui::View>& root, std::vector<std::string>& out);
void layout();
bool anyScrolling();
std::shared_ptr<ui::NavigationController> visibleNavigationController(std::shared_ptr<ui::ViewController> vc);

}
