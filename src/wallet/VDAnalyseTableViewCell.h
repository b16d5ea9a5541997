#pragma once

#include "wallet/PJNView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <array>
#include <memory>
#include <string>

// The month's income analysis: title, month and year, the pie and a legend of three platforms.
class VDAnalyseTableViewCell : public ui::TableViewCell {
public:
    static constexpr int legendRows = 3;

    explicit VDAnalyseTableViewCell(std::string reuseIdentifier = "VDAnalyseTableViewCell");
    const char* className() const override { return "VDAnalyseTableViewCell"; }

    static std::shared_ptr<VDAnalyseTableViewCell> fromNib();
    virtual void awakeFromNib();
    void layoutSubviews() override;

    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Button> monthButton;
    std::shared_ptr<ui::Button> yearButton;
    std::shared_ptr<ui::View> mainView;
    // Swatches and legend labels 1 to 6 at index 0 to 5; 4 to 6 stay hidden.
    std::array<std::shared_ptr<ui::Label>, 6> images;
    std::array<std::shared_ptr<ui::Label>, 6> labels;
    std::shared_ptr<ui::Label> noDataLabel;
    std::shared_ptr<PJNView> roundView;

    const std::string& count() const { return m_count; }
    // Shows the legend rows, the pie and the no-data text for this many records ("%ld").
    void setCount(const std::string& count);

private:
    std::string m_count;
};
