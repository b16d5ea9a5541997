#include "platform/ui/CollectionViewCell.h"

#include "platform/ui/CollectionView.h"

namespace ui {

CollectionViewCell::CollectionViewCell(std::string reuseIdentifier)
    : ReusableCell(Rect(0, 0, 50, 50), std::move(reuseIdentifier))
{
    setBackgroundColor(std::nullopt);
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

bool CollectionViewCell::hostAllowsSelection() const
{
    auto* grid = collectionView();
    return grid && grid->allowsSelection;
}

void CollectionViewCell::tellHostTapped()
{
    if (auto* grid = collectionView())
        grid->userTapped(*this);
}

}
