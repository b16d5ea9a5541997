#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/View.h"

// Parts of a view's frame and centre, read and written one at a time; every setter keeps the
// other parts.
namespace SimpleFrame {

double x(const ui::View& view);
void setX(ui::View& view, double x);
double left(const ui::View& view);
void setLeft(ui::View& view, double left);
double y(const ui::View& view);
void setY(ui::View& view, double y);
double top(const ui::View& view);
void setTop(ui::View& view, double top);
double width(const ui::View& view);
void setWidth(ui::View& view, double width);
double height(const ui::View& view);
void setHeight(ui::View& view, double height);
ui::Size size(const ui::View& view);
void setSize(ui::View& view, ui::Size size);
ui::Point origin(const ui::View& view);
void setOrigin(ui::View& view, ui::Point origin);
double centerX(const ui::View& view);
void setCenterX(ui::View& view, double centerX);
double centerY(const ui::View& view);
void setCenterY(ui::View& view, double centerY);
// y + height; setting it moves the view so that its bottom edge lands there.
double bottom(const ui::View& view);
void setBottom(ui::View& view, double bottom);
// x + width; setting it moves the view so that its right edge lands there.
double right(const ui::View& view);
void setRight(ui::View& view, double right);
ui::Point bottomLeft(const ui::View& view);
ui::Point bottomRight(const ui::View& view);
ui::Point topRight(const ui::View& view);

}
