#pragma once

#include "platform/ui/Geometry.h"

namespace ui {

// An affine transform of a view about its centre: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
// Screens use scaling and translation.
struct Transform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Transform identity() { return {}; }
    static Transform scale(double sx, double sy) { return { sx, 0, 0, sy, 0, 0 }; }
    static Transform translation(double x, double y) { return { 1, 0, 0, 1, x, y }; }

    bool isIdentity() const { return *this == Transform {}; }
    // This transform followed by `other`.
    Transform concat(const Transform& o) const
    {
        return { a * o.a + b * o.c, a * o.b + b * o.d, c * o.a + d * o.c, c * o.b + d * o.d,
                 tx * o.a + ty * o.c + o.tx, tx * o.b + ty * o.d + o.ty };
    }
    Transform scaled(double sx, double sy) const { return scale(sx, sy).concat(*this); }
    Transform translated(double x, double y) const { return translation(x, y).concat(*this); }
    Point apply(Point p) const { return { a * p.x + c * p.y + tx, b * p.x + d * p.y + ty }; }
    bool invertible() const { return a * d - b * c != 0; }
    Transform inverted() const
    {
        double det = a * d - b * c;
        if (det == 0)
            return *this;
        return { d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det };
    }
    bool operator==(const Transform&) const = default;
};

}
