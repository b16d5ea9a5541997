#include "platform/ui/ActivityIndicatorView.h"

#include <algorithm>

namespace ui {

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorStyle s)
    : style(s)
{
    double side = s == ActivityIndicatorStyle::WhiteLarge ? 37 : 20;
    setFrame({ 0, 0, side, side });
    setHidden(true);
    setUserInteractionEnabled(false);
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides)
{
    m_hidesWhenStopped = hides;
    setHidden(hides && !m_animating);
}

void ActivityIndicatorView::startAnimating()
{
    m_animating = true;
    setHidden(false);
}

void ActivityIndicatorView::stopAnimating()
{
    m_animating = false;
    if (m_hidesWhenStopped)
        setHidden(true);
}

}
