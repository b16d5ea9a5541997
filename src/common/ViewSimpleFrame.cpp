#include "common/ViewSimpleFrame.h"

namespace SimpleFrame {

double x(const ui::View& view) { return view.frame().x(); }

void setX(ui::View& view, double x)
{
    ui::Rect f = view.frame();
    f.origin.x = x;
    view.setFrame(f);
}

double left(const ui::View& view) { return x(view); }
void setLeft(ui::View& view, double left) { setX(view, left); }

double y(const ui::View& view) { return view.frame().y(); }

void setY(ui::View& view, double y)
{
    ui::Rect f = view.frame();
    f.origin.y = y;
    view.setFrame(f);
}

double top(const ui::View& view) { return y(view); }
void setTop(ui::View& view, double top) { setY(view, top); }

double width(const ui::View& view) { return view.frame().width(); }

void setWidth(ui::View& view, double width)
{
    ui::Rect f = view.frame();
    f.size.width = width;
    view.setFrame(f);
}

double height(const ui::View& view) { return view.frame().height(); }

void setHeight(ui::View& view, double height)
{
    ui::Rect f = view.frame();
    f.size.height = height;
    view.setFrame(f);
}

ui::Size size(const ui::View& view) { return view.frame().size; }

void setSize(ui::View& view, ui::Size size)
{
    ui::Rect f = view.frame();
    f.size = size;
    view.setFrame(f);
}

ui::Point origin(const ui::View& view) { return view.frame().origin; }

void setOrigin(ui::View& view, ui::Point origin)
{
    ui::Rect f = view.frame();
    f.origin = origin;
    view.setFrame(f);
}

double centerX(const ui::View& view) { return view.center().x; }
void setCenterX(ui::View& view, double centerX) { view.setCenter({ centerX, view.center().y }); }
double centerY(const ui::View& view) { return view.center().y; }
void setCenterY(ui::View& view, double centerY) { view.setCenter({ view.center().x, centerY }); }

double bottom(const ui::View& view) { return view.frame().y() + view.frame().height(); }
void setBottom(ui::View& view, double bottom) { setY(view, bottom - height(view)); }
double right(const ui::View& view) { return view.frame().x() + view.frame().width(); }
void setRight(ui::View& view, double right) { setX(view, right - width(view)); }

ui::Point bottomLeft(const ui::View& view) { return { x(view), bottom(view) }; }
ui::Point bottomRight(const ui::View& view) { return { right(view), bottom(view) }; }
ui::Point topRight(const ui::View& view) { return { right(view), y(view) }; }

}
