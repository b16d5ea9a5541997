// The application road: the empty platform list and the sample of the hand-held ID photo.

#include "PictureWriter.h"

namespace pictures {

namespace {

// An empty screen on a stand: a list of live platforms or records with nothing in it.
Canvas noPlatform()
{
    Canvas canvas(120, 120);
    cairo_t* cr = canvas.cr();
    const Color grey = hex(0xc4c4c4);
    strokeStyle(cr, grey, 5);
    roundedRect(cr, 14, 22, 92, 62, 8);
    cairo_stroke(cr);
    cairo_move_to(cr, 60, 84);
    cairo_line_to(cr, 60, 100);
    cairo_move_to(cr, 38, 102);
    cairo_line_to(cr, 82, 102);
    cairo_stroke(cr);
    setColor(cr, hex(0xf14b83, 0.85));
    cairo_move_to(cr, 52, 40);
    cairo_line_to(cr, 74, 53);
    cairo_line_to(cr, 52, 66);
    cairo_close_path(cr);
    cairo_fill(cr);
    return canvas;
}

// A host holding an ID card in front of the chest, face clear of the card.
Canvas takeIDCard()
{
    Canvas canvas(300, 300);
    cairo_t* cr = canvas.cr();
    setColor(cr, hex(0xe8e8e8));
    cairo_paint(cr);
    const Color skin = hex(0xf3c9a8);
    const Color shirt = hex(0x8fa6c9);
    setColor(cr, shirt);
    cairo_move_to(cr, 60, 300);
    cairo_curve_to(cr, 60, 200, 100, 180, 150, 180);
    cairo_curve_to(cr, 200, 180, 240, 200, 240, 300);
    cairo_close_path(cr);
    cairo_fill(cr);
    circle(cr, 150, 115, 48, skin);
    setColor(cr, hex(0x4a3b32));
    cairo_arc(cr, 150, 105, 50, pi, 2 * pi);
    cairo_fill(cr);
    // The card, held with both hands.
    setColor(cr, white);
    roundedRect(cr, 95, 205, 110, 68, 6);
    cairo_fill(cr);
    strokeStyle(cr, hex(0x9a9a9a), 2);
    roundedRect(cr, 95, 205, 110, 68, 6);
    cairo_stroke(cr);
    setColor(cr, hex(0xc4c4c4));
    cairo_rectangle(cr, 105, 218, 30, 38);
    cairo_fill(cr);
    for (double y : { 222.0, 236.0, 250.0 }) {
        cairo_rectangle(cr, 145, y, 50, 5);
        cairo_fill(cr);
    }
    circle(cr, 92, 240, 12, skin);
    circle(cr, 208, 240, 12, skin);
    return canvas;
}

}

void writeApplicationPictures(PictureWriter& out)
{
    out.png("noplatform", noPlatform());
    out.png("takeIDCard", takeIDCard());
}

}
