#pragma once

#include "platform/ui/Geometry.h"

namespace ui {

// The device screen. Its size comes from the settings (375 x 667 points by default).
class Screen {
public:
    static Screen& main();
    Rect bounds() const;
    double scale = 2;
};

}
