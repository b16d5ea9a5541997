#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;

namespace ui {

// The look of a view (corners, border, shadow) and the drawing surfaces screens add to it. A
// layer owns its sublayers and its mask; the superlayer is a back link cleared when the layer
// is taken out.
class Layer : public std::enable_shared_from_this<Layer> {
public:
    Layer() = default;
    virtual ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    virtual const char* className() const { return "Layer"; }
    // What a layer shows beyond its background and sublayers (a video picture), drawn into
    // `context` in the layer's own coordinates when the screen is drawn. The base draws nothing.
    virtual void drawInContext(cairo_t* context) const { (void)context; }

    Rect frame;
    double opacity = 1;
    bool hidden = false;
    std::optional<Color> backgroundColor;
    double cornerRadius = 0;
    double borderWidth = 0;
    Color borderColor = Color::black();
    std::optional<Color> shadowColor;   // unset draws black
    Size shadowOffset { 0, -3 };
    double shadowRadius = 3;
    double shadowOpacity = 0;
    bool masksToBounds = false;
    bool shouldRasterize = false;
    double rasterizationScale = 1;
    std::string name;

    // Only the layer's own alpha is used as a mask: what the mask does not cover is not drawn.
    void setMask(std::shared_ptr<Layer> mask);
    const std::shared_ptr<Layer>& mask() const { return m_mask; }

    void addSublayer(const std::shared_ptr<Layer>& layer);
    void insertSublayer(const std::shared_ptr<Layer>& layer, size_t index);
    void removeFromSuperlayer();
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return m_sublayers; }
    Layer* superlayer() const { return m_superlayer; }
    bool contains(const Layer* layer) const;

private:
    std::vector<std::shared_ptr<Layer>> m_sublayers;
    std::shared_ptr<Layer> m_mask;
    Layer* m_superlayer = nullptr;
};

// A path of lines and arcs, in the coordinates of the layer it is drawn in.
class Path {
public:
    enum class Kind { Move, Line, Arc, Close };
    struct Element {
        Kind kind;
        Point point;            // Move and Line: the point; Arc: the centre
        double radius = 0;      // Arc
        double startAngle = 0;  // Arc, radians
        double endAngle = 0;    // Arc, radians
        bool clockwise = true;  // Arc, on screen (y down)
    };

    static Path arc(Point center, double radius, double startAngle, double endAngle, bool clockwise = true);
    static Path rect(const Rect& rect);
    static Path polyline(const std::vector<Point>& points, bool closed = false);

    void moveTo(Point p);
    void lineTo(Point p);
    void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise = true);
    void close();

    const std::vector<Element>& elements() const { return m_elements; }
    bool isEmpty() const { return m_elements.empty(); }
    // Length along the path; an arc counts radius x swept angle.
    double length() const;
    // Points along the path from its start up to `fraction` of its length, `segments` steps per
    // arc; what a stroke with that stroke end covers.
    std::vector<Point> flatten(double fraction = 1.0, int segmentsPerArc = 64) const;

private:
    std::vector<Element> m_elements;
};

enum class LineCap { Butt, Round, Square };

class ShapeLayer : public Layer {
public:
    const char* className() const override { return "ShapeLayer"; }

    Path path;
    std::optional<Color> strokeColor;          // unset: no stroke
    std::optional<Color> fillColor = Color::black();
    double lineWidth = 1;
    double strokeStart = 0;
    double strokeEnd = 1;
    LineCap lineCap = LineCap::Butt;
};

class GradientLayer : public Layer {
public:
    const char* className() const override { return "GradientLayer"; }

    std::vector<Color> colors;
    std::vector<double> locations;   // empty: spread evenly
    Point startPoint { 0.5, 0 };     // unit coordinates of the layer
    Point endPoint { 0.5, 1 };

    // The colour at `t` (0 at startPoint, 1 at endPoint).
    Color colorAt(double t) const;
};

}
