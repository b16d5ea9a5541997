#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

class VDPlatformIncomeModel;

// One live record: the heading and the total over a grid of four captions with their values.
class VDLiveDetailTableViewCell : public ui::TableViewCell {
public:
    explicit VDLiveDetailTableViewCell(std::string reuseIdentifier = "livedetailCell");
    const char* className() const override { return "VDLiveDetailTableViewCell"; }

    // The cell as its layout file gives it: labels built and captioned, then awakeFromNib.
    static std::shared_ptr<VDLiveDetailTableViewCell> fromNib(std::string reuseIdentifier = "livedetailCell");

    virtual void awakeFromNib();
    void layoutSubviews() override;
    void setSelected(bool selected, bool animated = false) override;

    // Shows a record: its heading, total, days, hours and the two amounts.
    void show(const VDPlatformIncomeModel& record);

    std::shared_ptr<ui::Label> totalMoneyLabel;
    std::shared_ptr<ui::Label> dateLabel;
    // 1 to 4 are the captions, 5 to 8 their values.
    std::shared_ptr<ui::Label> label1, label2, label3, label4, label5, label6, label7, label8;
    // Hairlines.
    std::shared_ptr<ui::Label> lineLabel1, lineLabel2, lineLabel3, lineLabel4, lineLabel5, lineLabel6;
};
