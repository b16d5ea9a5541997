// Activities, videos and news: the video controls, the play mark, the score bubble, the upload
// result, the recording agreement's checkbox, the like hearts, the share glyph, the empty news
// list and the stand-ins for banners, covers and news pictures that have not loaded.

#include "PictureWriter.h"

#include <algorithm>

namespace pictures {

namespace {

// Only the bubble's outline is opaque: the score view uses it as a mask and fills it with its
// gradient, so a solid bubble would swallow the score text.
Canvas scoreBubble()
{
    Canvas canvas(48, 28);
    cairo_t* cr = canvas.cr();
    strokeStyle(cr, accent, 1.5);
    const double left = 1, top = 1, right = 47, bottom = 22, r = 8;
    cairo_new_path(cr);
    cairo_move_to(cr, left + r, top);
    cairo_arc(cr, right - r, top + r, r, -pi / 2, 0);
    cairo_arc(cr, right - r, bottom - r, r, 0, pi / 2);
    cairo_line_to(cr, 28, bottom);
    cairo_line_to(cr, 24, 27);
    cairo_line_to(cr, 20, bottom);
    cairo_arc(cr, left + r, bottom - r, r, pi / 2, pi);
    cairo_arc(cr, left + r, top + r, r, pi, 3 * pi / 2);
    cairo_close_path(cr);
    cairo_stroke(cr);
    return canvas;
}

// The upload result's picture: a check mark for success, a cross for failure, on a disc.
Canvas uploadOutcome(bool success)
{
    Canvas canvas(110, 110);
    cairo_t* cr = canvas.cr();
    circle(cr, 55, 55, 55, success ? accent : hex(0xcccccc));
    strokeStyle(cr, white, 8);
    if (success) {
        cairo_move_to(cr, 30, 57);
        cairo_line_to(cr, 48, 75);
        cairo_line_to(cr, 81, 40);
    } else {
        cairo_move_to(cr, 36, 36);
        cairo_line_to(cr, 74, 74);
        cairo_move_to(cr, 74, 36);
        cairo_line_to(cr, 36, 74);
    }
    cairo_stroke(cr);
    return canvas;
}

// The agreement checkbox, ticked or not.
Canvas agreementBox(bool ticked)
{
    Canvas canvas(30, 30);
    cairo_t* cr = canvas.cr();
    roundedRect(cr, 7, 7, 16, 16, 3);
    if (ticked) {
        setColor(cr, accent);
        cairo_fill(cr);
        strokeStyle(cr, white, 2);
        cairo_move_to(cr, 10.5, 15);
        cairo_line_to(cr, 14, 18.5);
        cairo_line_to(cr, 20, 11.5);
    } else {
        strokeStyle(cr, hex(0x999999), 1.5);
    }
    cairo_stroke(cr);
    return canvas;
}

// The play mark over a video's cover: a white triangle in a dark round.
Canvas playMark()
{
    Canvas canvas(30, 30);
    cairo_t* cr = canvas.cr();
    circle(cr, 15, 15, 15, hex(0x000000, 0.45));
    setColor(cr, white);
    cairo_new_path(cr);
    cairo_move_to(cr, 11.5, 8.5);
    cairo_line_to(cr, 22, 15);
    cairo_line_to(cr, 11.5, 21.5);
    cairo_close_path(cr);
    cairo_fill(cr);
    return canvas;
}

// The video controls: white glyphs with a soft shadow so that they read over any picture.
Canvas playGlyph(bool pause)
{
    Canvas canvas(30, 30);
    cairo_t* cr = canvas.cr();
    setColor(cr, Color { 0, 0, 0, 0.25 });
    if (pause) {
        cairo_rectangle(cr, 9, 8, 4, 15);
        cairo_rectangle(cr, 18, 8, 4, 15);
        cairo_fill(cr);
        setColor(cr, white);
        cairo_rectangle(cr, 8, 7, 4, 15);
        cairo_rectangle(cr, 17, 7, 4, 15);
        cairo_fill(cr);
    } else {
        cairo_move_to(cr, 10, 7);
        cairo_line_to(cr, 23, 15);
        cairo_line_to(cr, 10, 23);
        cairo_close_path(cr);
        cairo_fill(cr);
        setColor(cr, white);
        cairo_move_to(cr, 9, 6);
        cairo_line_to(cr, 22, 14);
        cairo_line_to(cr, 9, 22);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    return canvas;
}

Canvas sliderThumb()
{
    Canvas canvas(16, 16);
    cairo_t* cr = canvas.cr();
    circle(cr, 8, 8.5, 7, Color { 0, 0, 0, 0.2 });
    circle(cr, 8, 8, 6.5, white);
    return canvas;
}

// A heart `size` points wide: an outline in `outline` before the user likes the video, filled in
// the accent colour after.
Canvas heart(int size, bool liked, const Color& outline, double lineWidth)
{
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    cairo_scale(cr, size / 30.0, size / 30.0);
    cairo_new_path(cr);
    cairo_move_to(cr, 15, 26);
    cairo_curve_to(cr, 4, 18.5, 2, 13, 3.5, 8.5);
    cairo_curve_to(cr, 5.5, 3.5, 12, 2.5, 15, 8);
    cairo_curve_to(cr, 18, 2.5, 24.5, 3.5, 26.5, 8.5);
    cairo_curve_to(cr, 28, 13, 26, 18.5, 15, 26);
    cairo_close_path(cr);
    if (liked) {
        setColor(cr, accent);
        cairo_fill(cr);
    } else {
        strokeStyle(cr, outline, lineWidth * 30.0 / size);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
    return canvas;
}

// The like button's heart: grey before the user likes the video.
Canvas likeHeart(bool liked)
{
    return heart(30, liked, hex(0x999999), 2.2);
}

// The share button's glyph: an arrow leaving an open box.
Canvas shareGlyph()
{
    Canvas canvas(16, 16);
    cairo_t* cr = canvas.cr();
    strokeStyle(cr, hex(0x999999), 1.4);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, 6, 5);
    cairo_line_to(cr, 2.5, 5);
    cairo_line_to(cr, 2.5, 14);
    cairo_line_to(cr, 13.5, 14);
    cairo_line_to(cr, 13.5, 10);
    cairo_stroke(cr);
    cairo_move_to(cr, 6.5, 10.5);
    cairo_curve_to(cr, 7, 6.5, 9.5, 4.5, 13.5, 4.5);
    cairo_stroke(cr);
    cairo_move_to(cr, 11, 2);
    cairo_line_to(cr, 13.5, 4.5);
    cairo_line_to(cr, 11, 7);
    cairo_stroke(cr);
    return canvas;
}

// A picture's stand-in while it loads or when it has none: a soft grey ground with a landscape
// mark in the middle, so the place reads as "a picture goes here" and never as an error.
Canvas pictureStandIn(int width, int height, const Color& top, const Color& bottom, const Color& mark)
{
    Canvas canvas(width, height);
    cairo_t* cr = canvas.cr();
    verticalGradient(cr, width, height, top, bottom);
    const double size = std::min(width, height) * 0.34;
    const double x = (width - size) / 2, y = (height - size * 0.8) / 2;
    roundedRect(cr, x, y, size, size * 0.8, size * 0.1);
    strokeStyle(cr, mark, std::max(1.5, size * 0.06));
    cairo_stroke(cr);
    circle(cr, x + size * 0.7, y + size * 0.25, size * 0.09, mark);
    setColor(cr, mark);
    cairo_move_to(cr, x + size * 0.12, y + size * 0.68);
    cairo_line_to(cr, x + size * 0.38, y + size * 0.36);
    cairo_line_to(cr, x + size * 0.58, y + size * 0.6);
    cairo_line_to(cr, x + size * 0.7, y + size * 0.48);
    cairo_line_to(cr, x + size * 0.88, y + size * 0.68);
    cairo_close_path(cr);
    cairo_fill(cr);
    return canvas;
}

// A video's cover before it has loaded: dark, as a player is, with a play mark.
Canvas videoCoverStandIn()
{
    Canvas canvas(300, 300);
    cairo_t* cr = canvas.cr();
    verticalGradient(cr, 300, 300, hex(0x4a4a52), hex(0x2b2b30));
    circle(cr, 150, 150, 34, Color { 1, 1, 1, 0.18 });
    setColor(cr, Color { 1, 1, 1, 0.85 });
    cairo_move_to(cr, 138, 130);
    cairo_line_to(cr, 168, 150);
    cairo_line_to(cr, 138, 170);
    cairo_close_path(cr);
    cairo_fill(cr);
    return canvas;
}

// The small heart on a video of the grid: a white outline on the dark like button.
Canvas gridHeart(bool liked)
{
    return heart(20, liked, white, 1.6);
}

Canvas noNews()
{
    Canvas canvas(120, 120);
    cairo_t* cr = canvas.cr();
    const Color grey = hex(0xd6d6d6);
    roundedRect(cr, 20, 30, 80, 55, 9);
    setColor(cr, grey);
    cairo_fill(cr);
    cairo_move_to(cr, 40, 84);
    cairo_line_to(cr, 35, 100);
    cairo_line_to(cr, 55, 84);
    cairo_fill(cr);
    for (double x : { 42.5, 60.0, 77.5 })
        circle(cr, x, 57.5, 4.5, white);
    return canvas;
}

}

void writeActivityPictures(PictureWriter& out)
{
    out.png("user_score_bubble", scoreBubble());
    out.png("kr-video-player-play", playGlyph(false));
    out.png("kr-video-player-pause", playGlyph(true));
    out.png("slider", sliderThumb());
    out.png("showSuccess", uploadOutcome(true));
    out.png("showFailure", uploadOutcome(false));
    out.png("同意video", agreementBox(true));
    out.png("未同意video", agreementBox(false));
    out.png("播放", playMark());
    out.png("activity默认头像", avatarPlaceholder());
    out.png("likevideo_nor", likeHeart(false));
    out.png("likevideo_sel", likeHeart(true));
    out.png("sharevideo", shareGlyph());
    out.png("nonews", noNews());
    out.png("activityListBG", pictureStandIn(590, 330, hex(0xfbe3ec), hex(0xf3c6d6), white));
    out.png("newVideoListImage", videoCoverStandIn());
    out.png("未点赞", gridHeart(false));
    out.png("点赞", gridHeart(true));
    out.png("主播圈", pictureStandIn(540, 310, hex(0xe9e9ee), hex(0xd9d9e0), white));
    out.png("主播圈小图", pictureStandIn(200, 200, hex(0xe9e9ee), hex(0xd9d9e0), white));
}

}
