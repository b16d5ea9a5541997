#include "platform/ui/Screen.h"

#include "platform/foundation/Settings.h"

namespace ui {

Screen& Screen::main()
{
    static Screen screen;
    return screen;
}

Rect Screen::bounds() const
{
    auto& s = fnd::Settings::shared();
    return { 0, 0, s.screen_width, s.screen_height };
}

}
