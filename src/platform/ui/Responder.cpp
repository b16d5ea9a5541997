#include "platform/ui/Responder.h"

#include "platform/ui/View.h"

namespace ui {

Point Touch::locationIn(const View* view) const
{
    return view ? view->convertFromRoot(windowPoint) : windowPoint;
}

Point Touch::previousLocationIn(const View* view) const
{
    return view ? view->convertFromRoot(previousWindowPoint) : previousWindowPoint;
}

namespace {
unsigned long unclaimedTouches = 0;
}

unsigned long Responder::unclaimedTouchCount()
{
    return unclaimedTouches;
}

void Responder::touchesBegan(const std::vector<Touch>& touches)
{
    if (auto* next = nextResponder())
        next->touchesBegan(touches);
    else
        ++unclaimedTouches;
}

void Responder::touchesMoved(const std::vector<Touch>& touches)
{
    if (auto* next = nextResponder())
        next->touchesMoved(touches);
}

void Responder::touchesEnded(const std::vector<Touch>& touches)
{
    if (auto* next = nextResponder())
        next->touchesEnded(touches);
}

void Responder::touchesCancelled(const std::vector<Touch>& touches)
{
    if (auto* next = nextResponder())
        next->touchesCancelled(touches);
}

}
