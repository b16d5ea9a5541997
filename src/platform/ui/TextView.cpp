#include "platform/ui/TextView.h"

namespace ui {

TextView::TextView()
{
    setBackgroundColor(Color::white());
}

TextView::TextView(const Rect& frame)
    : TextView()
{
    setFrame(frame);
}

bool TextView::canBecomeFirstResponder() const
{
    return editable && isUserInteractionEnabled() && !isHidden();
}

bool TextView::shouldBeginEditing()
{
    auto d = delegate.lock();
    return !d || d->textViewShouldBeginEditing(*this);
}

void TextView::didBeginEditing()
{
    if (auto d = delegate.lock())
        d->textViewDidBeginEditing(*this);
}

bool TextView::shouldEndEditing()
{
    auto d = delegate.lock();
    return !d || d->textViewShouldEndEditing(*this);
}

void TextView::didEndEditing()
{
    if (auto d = delegate.lock())
        d->textViewDidEndEditing(*this);
}

bool TextView::shouldChangeText(TextRange range, const std::string& replacement)
{
    auto d = delegate.lock();
    return !d || d->shouldChangeTextInRange(*this, range, replacement);
}

void TextView::didChangeText()
{
    if (auto d = delegate.lock())
        d->textViewDidChange(*this);
}

void TextView::touchesEnded(const std::vector<Touch>&)
{
    becomeFirstResponder();
}

}
