#include "platform/ui/Layer.h"

#include <algorithm>
#include <cmath>

namespace ui {

Layer::~Layer()
{
    for (auto& sub : m_sublayers)
        sub->m_superlayer = nullptr;
}

void Layer::setMask(std::shared_ptr<Layer> mask)
{
    if (mask && mask.get() != m_mask.get())
        mask->removeFromSuperlayer();
    m_mask = std::move(mask);
}

void Layer::addSublayer(const std::shared_ptr<Layer>& layer)
{
    insertSublayer(layer, m_sublayers.size());
}

void Layer::insertSublayer(const std::shared_ptr<Layer>& layer, size_t index)
{
    if (!layer || layer.get() == this)
        return;
    auto keep = layer;
    layer->removeFromSuperlayer();
    index = std::min(index, m_sublayers.size());
    m_sublayers.insert(m_sublayers.begin() + static_cast<long>(index), layer);
    layer->m_superlayer = this;
}

void Layer::removeFromSuperlayer()
{
    Layer* parent = m_superlayer;
    if (!parent)
        return;
    auto keep = shared_from_this();
    auto& list = parent->m_sublayers;
    list.erase(std::remove_if(list.begin(), list.end(), [&](auto& l) { return l.get() == this; }), list.end());
    m_superlayer = nullptr;
}

bool Layer::contains(const Layer* layer) const
{
    return std::any_of(m_sublayers.begin(), m_sublayers.end(), [&](auto& l) { return l.get() == layer; });
}

Path Path::arc(Point center, double radius, double startAngle, double endAngle, bool clockwise)
{
    Path p;
    p.addArc(center, radius, startAngle, endAngle, clockwise);
    return p;
}

Path Path::rect(const Rect& r)
{
    return polyline({ r.origin, { r.maxX(), r.minY() }, { r.maxX(), r.maxY() }, { r.minX(), r.maxY() } }, true);
}

Path Path::polyline(const std::vector<Point>& points, bool closed)
{
    Path p;
    for (size_t i = 0; i < points.size(); ++i) {
        if (i == 0)
            p.moveTo(points[i]);
        else
            p.lineTo(points[i]);
    }
    if (closed && !points.empty())
        p.close();
    return p;
}

void Path::moveTo(Point p)
{
    m_elements.push_back({ Kind::Move, p });
}

void Path::lineTo(Point p)
{
    m_elements.push_back({ Kind::Line, p });
}

void Path::addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise)
{
    m_elements.push_back({ Kind::Arc, center, radius, startAngle, endAngle, clockwise });
}

void Path::close()
{
    m_elements.push_back({ Kind::Close, {} });
}

namespace {

// Swept angle of an arc, positive, in the arc's direction (y down: clockwise = increasing angle).
double sweep(const Path::Element& e)
{
    constexpr double twoPi = 2 * 3.141592653589793;
    double d = e.clockwise ? e.endAngle - e.startAngle : e.startAngle - e.endAngle;
    if (std::abs(d) >= twoPi)
        return twoPi;
    d = std::fmod(d, twoPi);
    if (d < 0)
        d += twoPi;
    return d;
}

Point arcPoint(const Path::Element& e, double angle)
{
    return { e.point.x + e.radius * std::cos(angle), e.point.y + e.radius * std::sin(angle) };
}

}

double Path::length() const
{
    double total = 0;
    Point current {}, start {};
    bool has = false;
    for (auto& e : m_elements) {
        switch (e.kind) {
        case Kind::Move:
            current = start = e.point;
            has = true;
            break;
        case Kind::Line:
            if (has)
                total += std::hypot(e.point.x - current.x, e.point.y - current.y);
            current = e.point;
            has = true;
            break;
        case Kind::Arc: {
            Point first = arcPoint(e, e.startAngle);
            if (has)
                total += std::hypot(first.x - current.x, first.y - current.y);
            else
                start = first;
            total += e.radius * sweep(e);
            double end = e.startAngle + (e.clockwise ? sweep(e) : -sweep(e));
            current = arcPoint(e, end);
            has = true;
            break;
        }
        case Kind::Close:
            total += std::hypot(start.x - current.x, start.y - current.y);
            current = start;
            break;
        }
    }
    return total;
}

std::vector<Point> Path::flatten(double fraction, int segmentsPerArc) const
{
    std::vector<Point> points;
    if (fraction <= 0)
        return points;
    double budget = std::clamp(fraction, 0.0, 1.0) * length();
    Point current {}, start {};
    bool has = false;
    auto segment = [&](Point to) {
        if (budget <= 0)
            return;
        double len = std::hypot(to.x - current.x, to.y - current.y);
        if (len > budget) {
            double k = budget / len;
            to = { current.x + (to.x - current.x) * k, current.y + (to.y - current.y) * k };
            len = budget;
        }
        budget -= len;
        points.push_back(to);
        current = to;
    };
    for (auto& e : m_elements) {
        switch (e.kind) {
        case Kind::Move:
            current = start = e.point;
            has = true;
            if (budget > 0)
                points.push_back(current);
            break;
        case Kind::Line:
            if (!has) {
                current = start = e.point;
                has = true;
                points.push_back(current);
            } else {
                segment(e.point);
            }
            break;
        case Kind::Arc: {
            Point first = arcPoint(e, e.startAngle);
            if (!has) {
                current = start = first;
                has = true;
                points.push_back(current);
            } else {
                segment(first);
            }
            // Walk the arc by angle so that the budget is spent in arc length, not chords.
            double s = sweep(e);
            double covered = e.radius > 0 ? std::min(s, budget / e.radius) : s;
            if (budget <= 0)
                covered = 0;
            int n = std::max(1, static_cast<int>(std::ceil(segmentsPerArc * covered / (2 * 3.141592653589793))));
            for (int i = 1; i <= n && covered > 0; ++i) {
                double a = e.startAngle + (e.clockwise ? 1 : -1) * covered * i / n;
                current = arcPoint(e, a);
                points.push_back(current);
            }
            budget -= e.radius * covered;
            break;
        }
        case Kind::Close:
            segment(start);
            break;
        }
    }
    return points;
}

Color GradientLayer::colorAt(double t) const
{
    if (colors.empty())
        return Color::clear();
    if (colors.size() == 1)
        return colors.front();
    std::vector<double> stops = locations;
    if (stops.size() != colors.size()) {
        stops.clear();
        for (size_t i = 0; i < colors.size(); ++i)
            stops.push_back(static_cast<double>(i) / static_cast<double>(colors.size() - 1));
    }
    if (t <= stops.front())
        return colors.front();
    for (size_t i = 1; i < stops.size(); ++i) {
        if (t <= stops[i]) {
            double span = stops[i] - stops[i - 1];
            double k = span > 0 ? (t - stops[i - 1]) / span : 1;
            auto& a = colors[i - 1];
            auto& b = colors[i];
            return { a.red + (b.red - a.red) * k, a.green + (b.green - a.green) * k,
                     a.blue + (b.blue - a.blue) * k, a.alpha + (b.alpha - a.alpha) * k };
        }
    }
    return colors.back();
}

}
