#include "platforms/NHIgnoreHeaderTouchAndRecognizeSimultaneousTableView.h"

NHIgnoreHeaderTouchAndRecognizeSimultaneousTableView::NHIgnoreHeaderTouchAndRecognizeSimultaneousTableView(
    const ui::Rect& frame, ui::TableViewStyle style)
    : NHIgnoreHeaderTouchTableView(frame, style)
{
    panGestureRecognizer()->delegate = m_simultaneous;
}
