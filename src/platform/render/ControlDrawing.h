#pragma once

// How the platform's controls and text views look: switches, progress bars, sliders, page dots,
// spinners, text views and web pages.

#include "platform/render/Drawing.h"

namespace ui {
class ActivityIndicatorView;
class ImageView;
class PageControl;
class ProgressView;
class Slider;
class Switch;
class TextView;
class WebView;
}

namespace render {

std::shared_ptr<ui::Image> shownImage(const ui::ImageView& view);
void drawTextView(cairo_t* cr, const ui::TextView& view, const Size& size);
void drawWebView(cairo_t* cr, const ui::WebView& view, const Size& size);
void drawSwitch(cairo_t* cr, const ui::Switch& toggle, const Size& size);
void drawProgressBar(cairo_t* cr, const ui::ProgressView& bar, const Size& size);
void drawSlider(cairo_t* cr, const ui::Slider& slider, const Size& size);
void drawPageDots(cairo_t* cr, const ui::PageControl& dots, const Size& size);
void drawSpinner(cairo_t* cr, const ui::ActivityIndicatorView& spinner, const Size& size);

}
