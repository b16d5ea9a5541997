#include "platform/ui/Keyboard.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Screen.h"

namespace ui {

namespace {

bool g_visible = false;
double g_height = 216;
int g_focusChange = 0;

fnd::Value rectValue(const Rect& r)
{
    return { { "x", r.x() }, { "y", r.y() }, { "width", r.width() }, { "height", r.height() } };
}

Rect frameFor(bool visible, double height)
{
    Rect screen = Screen::main().bounds();
    return { 0, visible ? screen.height() - height : screen.height(), screen.width(), height };
}

void postChange(Rect begin, Rect end, const char* will, const char* did)
{
    fnd::Value info = { { Keyboard::frameBeginKey, rectValue(begin) },
                        { Keyboard::frameEndKey, rectValue(end) },
                        { Keyboard::durationKey, Keyboard::animationDuration },
                        { Keyboard::curveKey, 7 } };
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.post(Keyboard::willChangeFrameNotification, {}, info);
    center.post(will, {}, info);
    center.post(Keyboard::didChangeFrameNotification, {}, info);
    center.post(did, {}, info);
}

}

bool Keyboard::isVisible()
{
    return g_visible;
}

Rect Keyboard::frame()
{
    return frameFor(g_visible, g_height);
}

void Keyboard::show(bool numericPad)
{
    double height = numericPad ? 216 : 253;
    if (g_visible && height == g_height)
        return;
    Rect begin = frame();
    g_visible = true;
    g_height = height;
    postChange(begin, frame(), willShowNotification, didShowNotification);
}

void Keyboard::hide()
{
    if (!g_visible || g_focusChange > 0)
        return;
    Rect begin = frame();
    g_visible = false;
    postChange(begin, frame(), willHideNotification, didHideNotification);
}

void Keyboard::beginFocusChange()
{
    ++g_focusChange;
}

void Keyboard::endFocusChange()
{
    --g_focusChange;
}

bool Keyboard::isChangingFocus()
{
    return g_focusChange > 0;
}

void Keyboard::reset()
{
    g_visible = false;
    g_height = 216;
    g_focusChange = 0;
}

}
