#include "platform/ui/ProgressView.h"

#include <algorithm>

namespace ui {

void ProgressView::setProgress(double progress, bool)
{
    m_progress = std::clamp(progress, 0.0, 1.0);
    setNeedsDisplay();
}

}
