#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {

template <class Cell>
class CellRecycler;

// What a table's row and a grid's item share: a reuse identifier, a content view for the
// subviews, background views, the selected and highlighted flags, and a tap that selects the
// cell's index path in its host. `Self` is the cell itself: it shows its highlight
// (`setHighlighted(bool)`) and talks to its host through the two hooks below.
template <class Self>
class ReusableCell : public View {
public:
    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    const std::shared_ptr<View>& contentView() const { return m_contentView; }
    const std::shared_ptr<View>& backgroundView() const { return m_backgroundView; }
    void setBackgroundView(std::shared_ptr<View> view)
    {
        if (m_backgroundView)
            m_backgroundView->removeFromSuperview();
        m_backgroundView = std::move(view);
        if (m_backgroundView)
            insertSubview(m_backgroundView, 0);
        setNeedsLayout();
    }
    const std::shared_ptr<View>& selectedBackgroundView() const { return m_selectedBackgroundView; }

    bool isSelected() const { return m_selected; }
    bool isHighlighted() const { return m_highlighted; }

    // Called before the host hands the cell out again for another index path.
    virtual void prepareForReuse() { }

    void touchesBegan(const std::vector<Touch>&) override
    {
        if (hostAllowsSelection())
            asSelf().setHighlighted(true);
    }
    void touchesEnded(const std::vector<Touch>& touches) override
    {
        asSelf().setHighlighted(false);
        // Only a touch that ends on the cell is a tap on it.
        if (!touches.empty() && !pointInside(touches.front().locationIn(this)))
            return;
        tellHostTapped();
    }
    void touchesCancelled(const std::vector<Touch>&) override { asSelf().setHighlighted(false); }

protected:
    ReusableCell(const Rect& frame, std::string reuseIdentifier)
        : View(frame)
        , m_reuseIdentifier(std::move(reuseIdentifier))
        , m_contentView(std::make_shared<View>(frame))
    {
        m_contentView->setBackgroundColor(std::nullopt);
        addSubview(m_contentView);
    }

    // Whether the cell is in a host that lets a tap select.
    virtual bool hostAllowsSelection() const = 0;
    // A tap ended on the cell: the host, if any, selects its index path.
    virtual void tellHostTapped() = 0;

    std::string m_reuseIdentifier;
    std::shared_ptr<View> m_contentView;
    std::shared_ptr<View> m_backgroundView;
    std::shared_ptr<View> m_selectedBackgroundView;
    bool m_selected = false;
    bool m_highlighted = false;

private:
    friend class CellRecycler<Self>;
    Self& asSelf() { return static_cast<Self&>(*this); }

    bool m_counted = false;   // the host has counted this cell as made
};

}
