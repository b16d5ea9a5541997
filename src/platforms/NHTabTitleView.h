#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The bar of tab titles over the pager: one button per title with its icon, the selected one in
// the accent colour, and an underline that slides under it.
class NHTabTitleView : public ui::View {
public:
    static constexpr double height = 40;

    explicit NHTabTitleView(const std::vector<std::string>& titles);
    const char* className() const override { return "NHTabTitleView"; }

    // Called with the index of a tapped title.
    std::function<void(int)> titleClickBlock;

    void clickBtn(ui::Control& sender);
    void setItemSelected(int index);

    std::vector<std::string> titleArray;
    std::vector<std::shared_ptr<ui::Button>> titleBtnArray;
    std::shared_ptr<ui::View> indicateLine;

    // Sets the buttons' targets; the bar must be owned by a shared_ptr first.
    void wireButtons();
};
