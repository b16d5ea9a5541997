#pragma once

#include "platform/ui/ReusableCell.h"

#include <memory>
#include <string>

namespace ui {

class CollectionView;

// One item of a grid; its subviews go in contentView. A tap selects its item.
class CollectionViewCell : public ReusableCell<CollectionViewCell> {
public:
    explicit CollectionViewCell(std::string reuseIdentifier = "");
    const char* className() const override { return "CollectionViewCell"; }

    void setSelectedBackgroundView(std::shared_ptr<View> view);

    virtual void setSelected(bool selected);
    virtual void setHighlighted(bool highlighted);

    CollectionView* collectionView() const;
    void layoutSubviews() override;

private:
    bool hostAllowsSelection() const override;
    void tellHostTapped() override;
};

}
