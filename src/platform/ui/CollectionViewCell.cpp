#include "platform/ui/CollectionViewCell.h"

#include "platform/ui/CollectionView.h"

namespace ui {

CollectionViewCell::CollectionViewCell(std::string reuseIdentifier)
    : View(Rect(0, 0, 50, 50))
    , m_reuseIdentifier(std::move(reuseIdentifier))
    , m_contentView(std::make_shared<View>(Rect(0, 0, 50, 50)))
{
    setBackgroundColor(std::nullopt);
    m_contentView->setBackgroundColor(std::nullopt);
    addSubview(m_contentView);
}

void CollectionViewCell::setBackgroundView(std::shared_ptr<View> view)
{
    if (m_backgroundView)
        m_backgroundView->removeFromSuperview();
    m_backgroundView = std::move(view);
    if (m_backgroundView)
        insertSubview(m_backgroundView, 0);
    setNeedsLayout();
}

void CollectionViewCell::setSelectedBackgroundView(std::shared_ptr<View> view)
{
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->removeFromSuperview();
    m_selectedBackgroundView = std::move(view);
    setSelected(m_selected);
}

void CollectionViewCell::setSelected(bool selected)
{
    m_selected = selected;
    if (!m_selectedBackgroundView)
        return;
    bool show = m_selected || m_highlighted;
    if (show && m_selectedBackgroundView->superview() != this)
        insertSubviewBelow(m_selectedBackgroundView, m_contentView.get());
    else if (!show)
        m_selectedBackgroundView->removeFromSuperview();
}

void CollectionViewCell::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    setSelected(m_selected);
}

CollectionView* CollectionViewCell::collectionView() const
{
    return dynamic_cast<CollectionView*>(superview());
}

void CollectionViewCell::layoutSubviews()
{
    m_contentView->setFrame(bounds());
    if (m_backgroundView)
        m_backgroundView->setFrame(bounds());
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->setFrame(bounds());
}

void CollectionViewCell::touchesBegan(const std::vector<Touch>&)
{
    if (auto* grid = collectionView(); grid && grid->allowsSelection)
        setHighlighted(true);
}

void CollectionViewCell::touchesEnded(const std::vector<Touch>& touches)
{
    setHighlighted(false);
    auto* grid = collectionView();
    if (!grid)
        return;
    if (!touches.empty() && !pointInside(touches.front().locationIn(this)))
        return;
    grid->userTapped(*this);
}

void CollectionViewCell::touchesCancelled(const std::vector<Touch>&)
{
    setHighlighted(false);
}

}
