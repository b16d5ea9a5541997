#include "platform/ui/View.h"

#include "platform/ui/AnimationEngine.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ui {

// ---------------------------------------------------------------------------------------------
// Layout pass

namespace {

bool g_layoutPassPosted = false;

void scheduleLayoutPass()
{
    if (g_layoutPassPosted)
        return;
    g_layoutPassPosted = true;
    // The flag drops when the task runs or is thrown away (a loop reset between tests).
    std::shared_ptr<void> pending(nullptr, [](void*) { g_layoutPassPosted = false; });
    fnd::RunLoop::main().post([pending] {
        g_layoutPassPosted = false;
        Window::layoutAllWindows();
    });
}

std::weak_ptr<View> g_firstResponder;

}

// ---------------------------------------------------------------------------------------------
// View

View::View()
    : m_layer(std::make_shared<Layer>())
{
}

View::View(const Rect& frame)
    : View()
{
    m_center = frame.center();
    m_bounds = Rect(0, 0, frame.width(), frame.height());
    m_layer->frame = frame;
}

View::~View()
{
    AnimationEngine::viewGone(*this);
    for (auto& child : m_subviews)
        child->m_superview = nullptr;
    for (auto& recognizer : m_gestureRecognizers)
        recognizer->attach(nullptr);
}

Rect View::frame() const
{
    Size size = m_bounds.size;
    if (m_transform.isIdentity())
        return { m_center.x - size.width / 2, m_center.y - size.height / 2, size.width, size.height };
    // The bounding box of the transformed bounds, about the centre.
    Point corners[4] = { { -size.width / 2, -size.height / 2 }, { size.width / 2, -size.height / 2 },
                         { -size.width / 2, size.height / 2 }, { size.width / 2, size.height / 2 } };
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (auto& c : corners) {
        Point p = m_transform.apply(c);
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return { m_center.x + x0, m_center.y + y0, x1 - x0, y1 - y0 };
}

void View::setFrame(const Rect& frame)
{
    Size size = frame.size;
    if (!m_transform.isIdentity()) {
        // Keep the transform: the frame given is what the transformed bounds should cover.
        double sx = std::hypot(m_transform.a, m_transform.b);
        double sy = std::hypot(m_transform.c, m_transform.d);
        if (sx > 0 && sy > 0)
            size = { size.width / sx, size.height / sy };
    }
    Point center { frame.midX(), frame.midY() };
    if (!m_transform.isIdentity())
        center = { frame.midX() - m_transform.tx, frame.midY() - m_transform.ty };
    setCenter(center);
    setBounds({ m_bounds.origin, size });
}

void View::setBounds(const Rect& bounds)
{
    if (bounds == m_bounds)
        return;
    AnimationEngine::record(*this, AnimatedProperty::Bounds, pack(presentation().bounds), pack(bounds));
    Size oldSize = m_bounds.size;
    bool sizeChanged = bounds.size != oldSize;
    m_bounds = bounds;
    m_layer->frame = frame();
    if (sizeChanged) {
        if (autoresizesSubviews)
            resizeSubviews(oldSize);
        boundsSizeDidChange();
    }
}

namespace {

// Shares `delta` among the flexible parts of one axis (margin, size, margin) in proportion to
// their sizes, or equally when they are all zero.
void distribute(double& lead, double& size, double& trail, bool flexLead, bool flexSize, bool flexTrail, double delta)
{
    double parts[3] = { lead, size, trail };
    bool flex[3] = { flexLead, flexSize, flexTrail };
    double total = 0;
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        if (flex[i]) {
            total += std::max(0.0, parts[i]);
            ++count;
        }
    }
    if (count == 0)
        return;
    for (int i = 0; i < 3; ++i) {
        if (!flex[i])
            continue;
        double share = total > 0 ? std::max(0.0, parts[i]) / total : 1.0 / count;
        parts[i] += delta * share;
    }
    lead = parts[0];
    size = std::max(0.0, parts[1]);
    trail = parts[2];
}

}

void View::resizeSubviews(Size oldSize)
{
    Size newSize = m_bounds.size;
    for (auto& child : std::vector(m_subviews)) {
        unsigned m = child->autoresizingMask;
        if (m == AutoresizingNone)
            continue;
        Rect f = child->frame();
        double left = f.x(), width = f.width(), right = oldSize.width - f.maxX();
        double top = f.y(), height = f.height(), bottom = oldSize.height - f.maxY();
        distribute(left, width, right, m & AutoresizingFlexibleLeftMargin, m & AutoresizingFlexibleWidth,
                   m & AutoresizingFlexibleRightMargin, newSize.width - oldSize.width);
        distribute(top, height, bottom, m & AutoresizingFlexibleTopMargin, m & AutoresizingFlexibleHeight,
                   m & AutoresizingFlexibleBottomMargin, newSize.height - oldSize.height);
        child->setFrame({ left, top, width, height });
    }
}

void View::setCenter(Point center)
{
    if (center == m_center)
        return;
    AnimationEngine::record(*this, AnimatedProperty::Center, pack(presentation().center), pack(center));
    m_center = center;
    m_layer->frame = frame();
}

void View::setTransform(const Transform& transform)
{
    if (transform == m_transform)
        return;
    AnimationEngine::record(*this, AnimatedProperty::Transform, pack(presentation().transform), pack(transform));
    m_transform = transform;
    m_layer->frame = frame();
}

void View::setBackgroundColor(std::optional<Color> color)
{
    if (color == m_backgroundColor)
        return;
    std::optional<Color> shown = presentation().backgroundColor;
    // From or to no colour: fade through the same hue, fully transparent.
    Color target = color.value_or(shown.value_or(Color::clear()).withAlpha(0));
    Color start = shown.value_or(target.withAlpha(0));
    AnimationEngine::record(*this, AnimatedProperty::BackgroundColor, pack(start), pack(target), shown.has_value(),
                            color.has_value());
    m_backgroundColor = color;
    m_layer->backgroundColor = color;
}

void View::setAlpha(double alpha)
{
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (alpha == m_alpha)
        return;
    AnimationEngine::record(*this, AnimatedProperty::Alpha, pack(presentation().alpha), pack(alpha));
    m_alpha = alpha;
    m_layer->opacity = alpha;
}

void View::setHidden(bool hidden)
{
    m_hidden = hidden;
    m_layer->hidden = hidden;
}

void View::setContentMode(ContentMode mode)
{
    m_contentMode = mode;
}

std::optional<Color> View::tintColor() const
{
    for (const View* v = this; v; v = v->m_superview) {
        if (v->m_tintColor)
            return v->m_tintColor;
    }
    return Color::rgb255(0, 122, 255);
}

std::shared_ptr<View> View::superviewShared() const
{
    return m_superview ? m_superview->weak_from_this().lock() : nullptr;
}

void View::detachChild(View& child)
{
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](auto& v) { return v.get() == &child; });
    if (it != m_subviews.end())
        m_subviews.erase(it);
}

void View::insertSubview(const std::shared_ptr<View>& view, size_t index)
{
    if (!view || view.get() == this || isDescendantOf(view.get()))
        return;
    // Keep the view alive while it moves between parents.
    auto keep = view;
    Window* oldWindow = view->window();
    View* oldSuperview = view->m_superview;
    if (oldSuperview == this) {
        detachChild(*view);
        index = std::min(index, m_subviews.size());
        m_subviews.insert(m_subviews.begin() + static_cast<long>(index), view);
        return;
    }
    view->willMoveToSuperview(this);
    if (oldSuperview) {
        oldSuperview->willRemoveSubview(*view);
        oldSuperview->detachChild(*view);
    }
    index = std::min(index, m_subviews.size());
    m_subviews.insert(m_subviews.begin() + static_cast<long>(index), view);
    view->m_superview = this;
    Window* newWindow = window();
    if (oldWindow != newWindow)
        view->notifyWindowChange(oldWindow, newWindow);
    view->didMoveToSuperview();
    didAddSubview(*view);
    view->setNeedsLayout();
}

void View::addSubview(const std::shared_ptr<View>& view)
{
    insertSubview(view, m_subviews.size());
}

void View::insertSubviewAbove(const std::shared_ptr<View>& view, const View* sibling)
{
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](auto& v) { return v.get() == sibling; });
    if (it == m_subviews.end())
        return addSubview(view);
    size_t index = static_cast<size_t>(it - m_subviews.begin()) + 1;
    if (view && view->m_superview == this) {
        auto cur = std::find(m_subviews.begin(), m_subviews.end(), view);
        if (static_cast<size_t>(cur - m_subviews.begin()) < index)
            --index;
    }
    insertSubview(view, index);
}

void View::insertSubviewBelow(const std::shared_ptr<View>& view, const View* sibling)
{
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](auto& v) { return v.get() == sibling; });
    if (it == m_subviews.end())
        return insertSubview(view, 0);
    size_t index = static_cast<size_t>(it - m_subviews.begin());
    if (view && view->m_superview == this) {
        auto cur = std::find(m_subviews.begin(), m_subviews.end(), view);
        if (static_cast<size_t>(cur - m_subviews.begin()) < index)
            --index;
    }
    insertSubview(view, index);
}

void View::removeFromSuperview()
{
    View* parent = m_superview;
    if (!parent)
        return;
    // Null while this view is being destroyed; the removal still has to happen then.
    auto keep = weak_from_this().lock();
    Window* oldWindow = window();
    if (auto responder = g_firstResponder.lock(); responder && (responder.get() == this || responder->isDescendantOf(this)))
        responder->resignFirstResponder();
    willMoveToSuperview(nullptr);
    parent->willRemoveSubview(*this);
    parent->detachChild(*this);
    m_superview = nullptr;
    if (oldWindow)
        notifyWindowChange(oldWindow, nullptr);
    didMoveToSuperview();
}

void View::notifyWindowChange(Window* oldWindow, Window* newWindow)
{
    (void)oldWindow;
    willMoveToWindow(newWindow);
    for (auto& child : std::vector(m_subviews))
        child->notifyWindowChange(oldWindow, newWindow);
    didMoveToWindow();
}

void View::bringSubviewToFront(const View* view)
{
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](auto& v) { return v.get() == view; });
    if (it == m_subviews.end())
        return;
    auto keep = *it;
    m_subviews.erase(it);
    m_subviews.push_back(keep);
}

void View::sendSubviewToBack(const View* view)
{
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](auto& v) { return v.get() == view; });
    if (it == m_subviews.end())
        return;
    auto keep = *it;
    m_subviews.erase(it);
    m_subviews.insert(m_subviews.begin(), keep);
}

void View::exchangeSubviews(size_t index1, size_t index2)
{
    if (index1 < m_subviews.size() && index2 < m_subviews.size())
        std::swap(m_subviews[index1], m_subviews[index2]);
}

bool View::isDescendantOf(const View* view) const
{
    for (const View* v = this; v; v = v->m_superview) {
        if (v == view)
            return true;
    }
    return false;
}

std::shared_ptr<View> View::viewWithTag(int tag)
{
    if (m_tag == tag)
        return shared_from_this();
    for (auto& child : m_subviews) {
        if (auto found = child->viewWithTag(tag))
            return found;
    }
    return nullptr;
}

std::shared_ptr<View> View::viewWithAccessibilityIdentifier(const std::string& id)
{
    if (m_accessibilityIdentifier == id)
        return shared_from_this();
    for (auto& child : m_subviews) {
        if (auto found = child->viewWithAccessibilityIdentifier(id))
            return found;
    }
    return nullptr;
}

Window* View::window() const
{
    const View* v = this;
    while (v->m_superview)
        v = v->m_superview;
    if (v == this)
        return nullptr;
    return v->window();
}

void View::setNeedsLayout()
{
    m_needsLayout = true;
    for (View* v = this; v; v = v->m_superview)
        v->m_subtreeNeedsLayout = true;
    if (window())
        scheduleLayoutPass();
}

void View::layoutIfNeeded()
{
    if (!m_subtreeNeedsLayout && !m_needsLayout)
        return;
    // Keep alive: layout may remove this view from its parent.
    auto keep = weak_from_this().lock();
    if (m_needsLayout) {
        m_needsLayout = false;
        layoutSubviews();
    }
    m_subtreeNeedsLayout = false;
    for (auto& child : std::vector(m_subviews))
        child->layoutIfNeeded();
}

void View::sizeToFit()
{
    Size size = sizeThatFits(bounds().size);
    Rect f = frame();
    setFrame({ f.origin, size });
}

bool View::pointInside(Point point) const
{
    return m_bounds.contains(point);
}

bool View::isAnimatingInteractionBlocked() const
{
    // An animation whose end the clock has reached (give or take the rounding of summed steps)
    // no longer holds touches back, even before its end timer ran.
    double now = fnd::RunLoop::main().now();
    for (auto& track : m_tracks) {
        auto group = track->group.lock();
        if (group && !group->allowUserInteraction && now < group->start + group->duration - 1e-6)
            return true;
    }
    return false;
}

std::shared_ptr<View> View::hitTest(Point point)
{
    if (m_hidden || m_alpha < 0.01 || !m_userInteractionEnabled || isAnimatingInteractionBlocked())
        return nullptr;
    if (!pointInside(point))
        return nullptr;
    for (auto it = m_subviews.rbegin(); it != m_subviews.rend(); ++it) {
        auto child = *it;
        // A view scaled to nothing covers no point.
        if (!child->m_transform.invertible())
            continue;
        Point local = child->convertPointFrom(point, this);
        if (auto hit = child->hitTest(local))
            return hit;
    }
    return shared_from_this();
}

Responder* View::nextResponder() const
{
    if (auto owner = m_owner.lock())
        return owner.get();
    return m_superview;
}

namespace {

// From the view's own coordinates to its superview's.
Point toSuperview(const View& v, Point p)
{
    Rect b = v.bounds();
    Point fromCenter { p.x - b.x() - b.width() / 2, p.y - b.y() - b.height() / 2 };
    Point t = v.transform().apply(fromCenter);
    return { v.center().x + t.x, v.center().y + t.y };
}

Point fromSuperview(const View& v, Point p)
{
    Rect b = v.bounds();
    Point d { p.x - v.center().x, p.y - v.center().y };
    Point t = v.transform().inverted().apply(d);
    return { t.x + b.x() + b.width() / 2, t.y + b.y() + b.height() / 2 };
}

}

Point View::convertToRoot(Point point) const
{
    for (const View* v = this; v->m_superview; v = v->m_superview)
        point = toSuperview(*v, point);
    return point;
}

Point View::convertFromRoot(Point point) const
{
    std::vector<const View*> chain;
    for (const View* v = this; v->m_superview; v = v->m_superview)
        chain.push_back(v);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        point = fromSuperview(**it, point);
    return point;
}

Point View::convertPointTo(Point point, const View* other) const
{
    Point root = convertToRoot(point);
    return other ? other->convertFromRoot(root) : root;
}

Point View::convertPointFrom(Point point, const View* other) const
{
    Point root = other ? other->convertToRoot(point) : point;
    return convertFromRoot(root);
}

Rect View::convertRectTo(const Rect& rect, const View* other) const
{
    Point a = convertPointTo(rect.origin, other);
    Point b = convertPointTo({ rect.maxX(), rect.maxY() }, other);
    return { std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y) };
}

Rect View::convertRectFrom(const Rect& rect, const View* other) const
{
    Point a = convertPointFrom(rect.origin, other);
    Point b = convertPointFrom({ rect.maxX(), rect.maxY() }, other);
    return { std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y) };
}

bool View::endEditing(bool force)
{
    auto responder = g_firstResponder.lock();
    if (!responder || !responder->isDescendantOf(this))
        return true;
    if (!force && !responder->canResignFirstResponder())
        return false;
    return responder->resignFirstResponder();
}

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer)
{
    if (!recognizer)
        return;
    if (View* old = recognizer->view(); old && old != this)
        old->removeGestureRecognizer(recognizer.get());
    if (std::find(m_gestureRecognizers.begin(), m_gestureRecognizers.end(), recognizer) == m_gestureRecognizers.end())
        m_gestureRecognizers.push_back(recognizer);
    recognizer->attach(this);
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer)
{
    auto it = std::find_if(m_gestureRecognizers.begin(), m_gestureRecognizers.end(),
                           [&](auto& r) { return r.get() == recognizer; });
    if (it == m_gestureRecognizers.end())
        return;
    (*it)->attach(nullptr);
    m_gestureRecognizers.erase(it);
}

bool View::isFirstResponder() const
{
    return g_firstResponder.lock().get() == this;
}

std::shared_ptr<View> View::currentFirstResponder()
{
    return g_firstResponder.lock();
}

void View::setCurrentFirstResponder(const std::shared_ptr<View>& view)
{
    g_firstResponder = view;
}

Presentation View::presentation() const
{
    Presentation p;
    auto center = AnimationEngine::presentationValue(*this, AnimatedProperty::Center, pack(m_center));
    auto bounds = AnimationEngine::presentationValue(*this, AnimatedProperty::Bounds, pack(m_bounds));
    auto transform = AnimationEngine::presentationValue(*this, AnimatedProperty::Transform, pack(m_transform));
    auto alpha = AnimationEngine::presentationValue(*this, AnimatedProperty::Alpha, pack(m_alpha));
    p.center = { center[0], center[1] };
    p.bounds = { bounds[0], bounds[1], bounds[2], bounds[3] };
    p.transform = { transform[0], transform[1], transform[2], transform[3], transform[4], transform[5] };
    p.alpha = alpha[0];
    p.backgroundColor = m_backgroundColor;
    for (auto& track : m_tracks) {
        if (track->property == AnimatedProperty::BackgroundColor) {
            auto c = AnimationEngine::presentationValue(*this, AnimatedProperty::BackgroundColor, pack(m_backgroundColor.value_or(Color::clear())));
            p.backgroundColor = Color { c[0], c[1], c[2], c[3] };
        }
    }
    Size size = p.bounds.size;
    if (p.transform.isIdentity()) {
        p.frame = { p.center.x - size.width / 2, p.center.y - size.height / 2, size.width, size.height };
    } else {
        Point a = p.transform.apply({ -size.width / 2, -size.height / 2 });
        Point b = p.transform.apply({ size.width / 2, size.height / 2 });
        p.frame = { p.center.x + std::min(a.x, b.x), p.center.y + std::min(a.y, b.y), std::abs(b.x - a.x),
                    std::abs(b.y - a.y) };
    }
    return p;
}

}
