// The app's shell: launch and guide pages, the login background, the logo, the back chevron,
// the tab icons, the no-network picture and the share and contact badges.

#include "PictureWriter.h"

#include <functional>

namespace pictures {

namespace {

// A 375 by 667 page fading from pale pink to white. The name and the tagline are both centred on x
// 187.5, half the width, with letter spacing 1 and 4.
Canvas launchScreen()
{
    Canvas canvas(375, 667);
    cairo_t* cr = canvas.cr();
    verticalGradient(cr, 375, 667, hex(0xfbd0df), white);
    circle(cr, 330, 90, 120, hex(0xffffff, 0.25));
    circle(cr, 40, 560, 90, hex(0xf14b83, 0.06));
    drawText(cr, "Vardly", 52, Weight::Bold, accent, 187.5, 280, 1);
    drawText(cr, "主播的好帮手", 17, Weight::Regular, hex(0xb0607c), 187.5, 335, 4);
    return canvas;
}

// The number sits in an accent disc of radius 78 inside a translucent round of radius 110, both
// centred at (187.5, 270). The line of text goes at y 450, with a 31-pixel underline from x 172 to
// 203 centred beneath it.
Canvas guidePage(int number, const std::string& line)
{
    Canvas canvas(375, 667);
    cairo_t* cr = canvas.cr();
    verticalGradient(cr, 375, 667, hex(0xfff3f7), white);
    circle(cr, 187.5, 270, 110, hex(0xf14b83, 0.10));
    circle(cr, 187.5, 270, 78, accent);
    drawText(cr, std::to_string(number), 84, Weight::Bold, white, 187.5, 270);
    drawText(cr, line, 22, Weight::Bold, hex(0x333333), 187.5, 450, 2);
    strokeStyle(cr, accent, 3);
    cairo_move_to(cr, 172, 490);
    cairo_line_to(cr, 203, 490);
    cairo_stroke(cr);
    return canvas;
}

Canvas loginBackground()
{
    Canvas canvas(375, 667);
    cairo_t* cr = canvas.cr();
    verticalGradient(cr, 375, 667, hex(0xfde4ec), hex(0xfffafc));
    circle(cr, 360, 40, 150, hex(0xffffff, 0.35));
    // The centres at x -20 and y 640 put these rounds partly off the canvas, so only arcs of them
    // show.
    circle(cr, -20, 330, 110, hex(0xf14b83, 0.05));
    circle(cr, 320, 640, 130, hex(0xf14b83, 0.04));
    return canvas;
}

Canvas logo()
{
    Canvas canvas(132, 46);
    cairo_t* cr = canvas.cr();
    // The accent square spans (4, 6) to (38, 40), so its centre height is 23. The white triangle's
    // tip at (30, 23) and the text centred at y 23 share that height.
    roundedRect(cr, 4, 6, 34, 34, 9);
    setColor(cr, accent);
    cairo_fill(cr);
    cairo_move_to(cr, 16, 14);
    cairo_line_to(cr, 30, 23);
    cairo_line_to(cr, 16, 32);
    cairo_close_path(cr);
    setColor(cr, white);
    cairo_fill(cr);
    drawText(cr, "Vardly", 26, Weight::Bold, accent, 86, 23);
    return canvas;
}

Canvas noNetwork()
{
    Canvas canvas(160, 110);
    cairo_t* cr = canvas.cr();
    const Color grey = hex(0xc4c4c4);
    const double cx = 80, cy = 88;
    strokeStyle(cr, grey, 8);
    // In Cairo's y-down space, 1.5 pi points straight up, so each arc covers the upper quarter
    // around (80, 88). cairo_arc would join a leftover current point to the arc's start, which is
    // why the path is cleared before each one.
    for (double radius : { 66.0, 44.0, 22.0 }) {
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, radius, pi * 1.25, pi * 1.75);
        cairo_stroke(cr);
    }
    circle(cr, cx, cy, 7, grey);
    // The slash is drawn last in 85% opaque pink so that it crosses over the arcs and the dot.
    strokeStyle(cr, hex(0xf14b83, 0.85), 7);
    cairo_move_to(cr, 36, 14);
    cairo_line_to(cr, 124, 96);
    cairo_stroke(cr);
    return canvas;
}

Canvas backChevron()
{
    Canvas canvas(22, 22);
    cairo_t* cr = canvas.cr();
    strokeStyle(cr, accent, 2.2);
    // The tip at (6.5, 11) and the ends at y 3.5 and 18.5 are symmetric about the middle of the
    // 22-pixel canvas.
    cairo_move_to(cr, 14, 3.5);
    cairo_line_to(cr, 6.5, 11);
    cairo_line_to(cr, 14, 18.5);
    cairo_stroke(cr);
    return canvas;
}

// Tab glyphs are drawn once per colour so the normal and selected icons always match in shape.
using Glyph = std::function<void(cairo_t*, const Color&)>;

// A sheet outline with three text lines, all stroked together below. The last line, at y 20, stops
// at x 16 instead of 19.5.
void applyGlyph(cairo_t* cr, const Color& color)
{
    strokeStyle(cr, color, 2);
    roundedRect(cr, 6, 4, 18, 22, 3);
    cairo_stroke(cr);
    for (double y : { 11.0, 15.5, 20.0 }) {
        cairo_move_to(cr, 10.5, y);
        cairo_line_to(cr, y == 20.0 ? 16.0 : 19.5, y);
    }
    cairo_stroke(cr);
}

void discoverGlyph(cairo_t* cr, const Color& color)
{
    strokeStyle(cr, color, 2);
    cairo_arc(cr, 15, 15, 11, 0, 2 * pi);
    cairo_stroke(cr);
    // The four points make a rhombus whose long diagonal, from (20, 10) to (10, 20), passes
    // through the ring's centre (15, 15). It is filled rather than stroked, and the earlier stroke
    // has already cleared the ring's path.
    cairo_move_to(cr, 20, 10);
    cairo_line_to(cr, 16.8, 16.8);
    cairo_line_to(cr, 10, 20);
    cairo_line_to(cr, 13.2, 13.2);
    cairo_close_path(cr);
    setColor(cr, color);
    cairo_fill(cr);
}

// Two heads with shoulders, the second one smaller and behind. Cairo raises an end angle below the
// start angle by 2 pi, so the rear head's arc runs from 1.6 pi to 2.9 pi and leaves a gap on the
// side facing the front head.
void circleGlyph(cairo_t* cr, const Color& color)
{
    strokeStyle(cr, color, 2);
    cairo_arc(cr, 11.5, 10.5, 4.5, 0, 2 * pi);
    cairo_stroke(cr);
    cairo_arc(cr, 11.5, 27, 8.5, pi * 1.1, pi * 1.9);
    cairo_stroke(cr);
    cairo_arc(cr, 20.5, 9.5, 3.5, pi * 1.6, pi * 0.9);
    cairo_stroke(cr);
    cairo_arc(cr, 21, 24, 7, pi * 1.45, pi * 1.9);
    cairo_stroke(cr);
}

void personGlyph(cairo_t* cr, const Color& color)
{
    strokeStyle(cr, color, 2);
    cairo_arc(cr, 15, 10, 5.5, 0, 2 * pi);
    cairo_stroke(cr);
    // close_path joins the shoulder arc's ends with a straight base at about y 25.4 (28 - 10.5 *
    // sin(0.08 pi)).
    cairo_arc(cr, 15, 28, 10.5, pi * 1.08, pi * 1.92);
    cairo_close_path(cr);
    cairo_stroke(cr);
}

// Each call draws the glyph on its own new 30 by 30 canvas.
Canvas tabIcon(const Glyph& glyph, const Color& color)
{
    Canvas canvas(30, 30);
    glyph(canvas.cr(), color);
    return canvas;
}

Canvas mailBadge()
{
    Canvas canvas(20, 20);
    cairo_t* cr = canvas.cr();
    circle(cr, 10, 10, 10, hex(0xf5a623));
    strokeStyle(cr, white, 1.3);
    cairo_rectangle(cr, 5, 6.5, 10, 7);
    cairo_stroke(cr);
    // The flap runs from the envelope's top corners down to (10, 10.8), inside the 7-pixel-high
    // box.
    cairo_move_to(cr, 5.3, 7);
    cairo_line_to(cr, 10, 10.8);
    cairo_line_to(cr, 14.7, 7);
    cairo_stroke(cr);
    return canvas;
}

}

void writeShellPictures(PictureWriter& out)
{
    out.jpeg("launch.jpg", launchScreen());
    out.png("lead1", guidePage(1, "一键申请热门直播平台"));
    out.png("lead2", guidePage(2, "申请进度与收益随时看"));
    out.png("lead3", guidePage(3, "参加活动 展示你的才艺"));
    out.png("登录背景", loginBackground());
    out.png("Vardly", logo());
    out.png("nonetwork", noNetwork());
    out.png("nav_back", backChevron());

    // The plain function pointers convert to Glyph when passed to tabIcon. Each tab's _normal and
    // _select icons come from the same function and differ only in colour.
    const struct {
        const char* name;
        void (*glyph)(cairo_t*, const Color&);
    } tabs[] = {
        { "tab", applyGlyph },
        { "tab4", discoverGlyph },
        { "tab1", circleGlyph },
        { "tab3", personGlyph },
    };
    for (const auto& tab : tabs) {
        out.png(std::string(tab.name) + "_normal", tabIcon(tab.glyph, tabNormal));
        out.png(std::string(tab.name) + "_select", tabIcon(tab.glyph, accent));
    }

    // The same letterBadge serves the contact icons at 20 pixels and the share icons at 40.
    out.png("联系QQ", letterBadge(20, hex(0x12b7f5), "Q"));
    out.png("联系微信", letterBadge(20, hex(0x2dc100), "W"));
    out.png("联系邮箱", mailBadge());

    out.png("wxlogoimage", letterBadge(40, hex(0x2dc100), "W"));
    out.png("pyqlogoimage", letterBadge(40, hex(0xff9f0a), "P"));
    out.png("qqlogoimage", letterBadge(40, hex(0x12b7f5), "Q"));
    out.png("qqzonelogoimage", letterBadge(40, hex(0xf5c400), "Z"));
    out.png("xlwblogoimage", letterBadge(40, hex(0xe6162d), "S"));
}

}
