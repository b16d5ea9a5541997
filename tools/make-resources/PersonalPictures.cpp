// The personal centre: the header picture, small icons, the grid entries and the choice marks.

#include "PictureWriter.h"

#include <cmath>

namespace pictures {

namespace {

// A 375 by 188 pink gradient with two translucent white rounds. The first is centred near the top
// edge at (330, 10) with radius 80, so only its lower part shows.
Canvas personalHeader()
{
    Canvas canvas(375, 188);
    cairo_t* cr = canvas.cr();
    verticalGradient(cr, 375, 188, hex(0xf66c9b), hex(0xf14b83));
    circle(cr, 330, 10, 80, hex(0xffffff, 0.12));
    circle(cr, 260, 170, 30, hex(0xffffff, 0.10));
    return canvas;
}

Canvas phoneIcon()
{
    Canvas canvas(13, 13);
    cairo_t* cr = canvas.cr();
    strokeStyle(cr, white, 1.2);
    roundedRect(cr, 3.5, 1, 6, 11, 1.5);
    cairo_stroke(cr);
    // The dot sits at y 10, inside the lower end of the phone body, which runs down to y 12.
    circle(cr, 6.5, 10, 0.8, white);
    return canvas;
}

Canvas gearIcon()
{
    Canvas canvas(24, 24);
    cairo_t* cr = canvas.cr();
    strokeStyle(cr, white, 2.5);
    // Eight spokes a quarter pi apart. For i = 2 (a = pi / 2) the spoke runs from (12, 18) to (12,
    // 21), starting on the radius-6 ring drawn below.
    for (int i = 0; i < 8; ++i) {
        const double a = i * pi / 4;
        cairo_move_to(cr, 12 + 6 * std::cos(a), 12 + 6 * std::sin(a));
        cairo_line_to(cr, 12 + 9 * std::cos(a), 12 + 9 * std::sin(a));
    }
    // All spokes are stroked at once, then the style is reset to width 2 for the ring.
    cairo_stroke(cr);
    strokeStyle(cr, white, 2);
    cairo_arc(cr, 12, 12, 6, 0, 2 * pi);
    cairo_stroke(cr);
    return canvas;
}

}

void writePersonalPictures(PictureWriter& out)
{
    // Only the header is written as JPEG, under its full file name. Every other picture goes
    // through png, which adds the extension.
    out.jpeg("12.jpg", personalHeader());
    out.png("头像", avatarPlaceholder());
    out.png("电话", phoneIcon());
    out.png("设置", gearIcon());
    out.png("消息", letterBadge(22, hex(0x4fa8f0), "信"));
    out.png("余额", letterBadge(22, hex(0xf5a623), "¥"));
    out.png("主播申请", letterBadge(36, accent, "申"));
    out.png("我的直播", letterBadge(36, hex(0x9b6cf0), "播"));
    out.png("申请资料", letterBadge(36, hex(0x3cc08f), "资"));
    out.png("支付宝", letterBadge(36, hex(0x1e9ff2), "支"));
    out.png("联系我们", letterBadge(36, hex(0xf5a623), "联"));
    // Each of the two sizes, 18 and 24, gets a ticked mark and an empty one.
    out.png("点击", choiceMark(18, true));
    out.png("未点击", choiceMark(18, false));
    out.png("性别选中", choiceMark(24, true));
    out.png("性别未选", choiceMark(24, false));
}

}
