#pragma once

#include "platform/render/Drawing.h"

#include <unordered_map>
#include <unordered_set>

namespace ui {
class Label;
class TextField;
}

namespace render {

// Draws a view tree on a Cairo context: each view with the values its animations show now, its
// layers, masks and content, its subviews in order.
class Painter {
public:
    explicit Painter(cairo_t* cr)
        : m_cr(cr)
    {
    }

    // Learns which layers of the tree mask others: a view whose own layer is a mask is drawn
    // only as that mask, as its picture shapes what shows of the masked layer.
    void index(const ui::View& view);
    // `asMask`: drawn as the mask of a layer rather than in its place in the tree.
    void drawView(const ui::View& view, bool root, bool asMask = false);
    void drawLayer(const ui::Layer& layer);

private:
    // Ends a group started for opacity or a mask: paints it through the mask at that opacity.
    void finishGroup(const ui::Layer* mask, double opacity);
    void drawLayerBody(const ui::Layer& layer);
    void drawContent(const ui::View& view, const Size& size);
    // What lies over a view's subviews: a table row's separator and accessory.
    void drawFinish(const ui::View& view, const Size& size);
    void drawLabel(const ui::Label& label, const Size& size);
    void drawTextField(const ui::TextField& field, const Size& size);
    void drawAccessory(const ui::View& view, double x, double boxHeight);

    void indexLayer(const ui::Layer& layer);
    void drawMask(const ui::Layer& mask);

    cairo_t* m_cr;
    std::unordered_map<const ui::Layer*, const ui::View*> m_viewOfLayer;
    std::unordered_set<const ui::Layer*> m_masks;
};

}
