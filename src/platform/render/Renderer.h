#pragma once

#include "platform/ui/Geometry.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;

namespace ui {
struct Font;
class Image;
class View;
class Window;
}

namespace render {

// Something shown above a window that is not one of its views (alerts, sheets, toasts and
// progress overlays of the platform are views and draw themselves): what a part kept as data
// registers through an overlay source. Drawn in the order given.
struct Overlay {
    enum class Kind { Alert, ActionSheet, Toast, Progress };
    Kind kind = Kind::Alert;
    std::string title;
    std::string message;
    std::vector<std::string> buttons;   // alerts and sheets, in their order (cancel included)
    std::string cancelButton;           // sheets draw it apart, at the bottom
    bool dimsBackground = true;         // alerts, sheets and blocking spinners grey the screen
};

// One line of text in the app's font with its top left corner at `topLeft`, laid out as labels
// are. Filled with the current source, or with `pathOnly` added to the current path (for an
// outline the caller strokes).
void showTextLine(cairo_t* cr, const std::string& text, const ui::Font& font, ui::Point topLeft, bool pathOnly = false);

// Draws what a person would see of a window or a view: the view tree with the values animations
// show at this instant, then the overlays. One point is `scale` pixels.
class Renderer {
public:
    explicit Renderer(double scale = 2);

    double scale() const { return m_scale; }
    void setScale(double scale) { m_scale = scale > 0 ? scale : 1; }

    // The window at the screen's size (ui::Screen::main()), overlays included. Returns false when
    // the file could not be written.
    bool renderWindow(const ui::Window& window, const std::string& path) const;
    // One view at its own bounds size, without overlays.
    bool renderView(const ui::View& view, const std::string& path) const;
    // The same pictures in memory (one pixel per image point, at this renderer's scale).
    std::shared_ptr<ui::Image> imageOfWindow(const ui::Window& window) const;
    std::shared_ptr<ui::Image> imageOfView(const ui::View& view) const;
    // The window drawn onto `cr`, whose target is the screen's size at this renderer's scale in
    // pixels, as a screen redraws the buffer it keeps from frame to frame.
    void drawWindow(const ui::Window& window, cairo_t* cr) const;

    // Parts of the platform that keep overlays outside the view tree register a source; it is
    // asked for what it shows on `window` each time a window is drawn. Returns a token.
    using OverlaySource = std::function<std::vector<Overlay>(const ui::Window& window)>;
    static int addOverlaySource(OverlaySource source);
    static void removeOverlaySource(int token);

    // Draws one overlay over a screen of `screen` points on `cr` (in points).
    static void drawOverlay(cairo_t* cr, const Overlay& overlay, ui::Size screen);

    // The bundle images the latest picture drew as labelled grey boxes because no such file
    // exists, each name once.
    const std::vector<std::string>& missingPictures() const { return m_missingPictures; }

private:
    enum class Target { Window, View };
    std::shared_ptr<ui::Image> draw(const ui::View& view, Target target, const std::string& path, bool* written) const;
    void paint(const ui::View& view, Target target, ui::Size size, cairo_t* cr) const;

    double m_scale = 2;
    mutable std::vector<std::string> m_missingPictures;
};

}
