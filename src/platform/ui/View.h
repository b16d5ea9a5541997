#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Responder.h"
#include "platform/ui/Transform.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;

namespace ui {

class GestureRecognizer;
class Window;
struct AnimationTrack;

enum class ContentMode {
    ScaleToFill, ScaleAspectFit, ScaleAspectFill, Redraw, Center, Top, Bottom, Left, Right,
    TopLeft, TopRight, BottomLeft, BottomRight
};

// Which of a view's margins and sizes follow its superview's size changes.
enum AutoresizingMask : unsigned {
    AutoresizingNone = 0,
    AutoresizingFlexibleLeftMargin = 1 << 0,
    AutoresizingFlexibleWidth = 1 << 1,
    AutoresizingFlexibleRightMargin = 1 << 2,
    AutoresizingFlexibleTopMargin = 1 << 3,
    AutoresizingFlexibleHeight = 1 << 4,
    AutoresizingFlexibleBottomMargin = 1 << 5,
};

enum class AnimationCurve { EaseInOut, EaseIn, EaseOut, Linear };

struct AnimationOptions {
    AnimationCurve curve = AnimationCurve::EaseInOut;
    // Views being animated take touches (by default they do not while the animation runs).
    bool allowUserInteraction = false;
    // Start from what is on screen rather than the model value (always the case here; kept so
    // that callers can say what they mean).
    bool beginFromCurrentState = false;
};

// What the screen shows of a view at this moment of an animation: the model values, or the
// interpolated ones while an animation runs.
struct Presentation {
    Rect frame;
    Rect bounds;
    Point center;
    Transform transform;
    double alpha = 1;
    std::optional<Color> backgroundColor;
};

// A rectangle on the screen, the node of the view tree. Held by std::shared_ptr; the superview
// owns its subviews and is itself a back link that it clears when it goes away.
class View : public Responder, public std::enable_shared_from_this<View> {
public:
    View();
    explicit View(const Rect& frame);
    ~View() override;
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // The class name shown by the screen printer and used by tests to find views.
    virtual const char* className() const { return "View"; }

    // Geometry. The frame is in the superview's coordinates; bounds and center are the model
    // values (what was last set, even while an animation shows something else).
    Rect frame() const;
    virtual void setFrame(const Rect& frame);
    Rect bounds() const { return m_bounds; }
    virtual void setBounds(const Rect& bounds);
    Point center() const { return m_center; }
    void setCenter(Point center);
    Transform transform() const { return m_transform; }
    void setTransform(const Transform& transform);
    // Shorthands for frame parts.
    double x() const { return frame().x(); }
    double y() const { return frame().y(); }
    double width() const { return frame().width(); }
    double height() const { return frame().height(); }

    // Look.
    std::optional<Color> backgroundColor() const { return m_backgroundColor; }
    virtual void setBackgroundColor(std::optional<Color> color);
    double alpha() const { return m_alpha; }
    void setAlpha(double alpha);
    bool isHidden() const { return m_hidden; }
    virtual void setHidden(bool hidden);
    bool clipsToBounds() const { return m_layer->masksToBounds; }
    void setClipsToBounds(bool clips) { m_layer->masksToBounds = clips; }
    bool isOpaque() const { return m_opaque; }
    void setOpaque(bool opaque) { m_opaque = opaque; }
    ContentMode contentMode() const { return m_contentMode; }
    void setContentMode(ContentMode mode);
    std::optional<Color> tintColor() const;   // inherited from the superview when unset
    void setTintColor(std::optional<Color> color) { m_tintColor = color; }
    // The view's own layer: corner radius, border, shadow, and sublayers where screens draw.
    const std::shared_ptr<Layer>& layer() const { return m_layer; }
    void setNeedsDisplay() { ++m_displayCount; }
    // A view that draws its own content draws it into `context` (in the view's coordinates,
    // within `rect`) and returns true; false lets the screen draw what the view's class shows.
    virtual bool drawRect(cairo_t* context, const Rect& rect) const
    {
        (void)context;
        (void)rect;
        return false;
    }
    int displayRequests() const { return m_displayCount; }

    // Identity.
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    const std::string& accessibilityIdentifier() const { return m_accessibilityIdentifier; }
    void setAccessibilityIdentifier(std::string id) { m_accessibilityIdentifier = std::move(id); }
    std::string accessibilityLabel;

    // Interaction.
    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled) { m_userInteractionEnabled = enabled; }
    bool isMultipleTouchEnabled() const { return m_multipleTouchEnabled; }
    void setMultipleTouchEnabled(bool enabled) { m_multipleTouchEnabled = enabled; }
    bool isExclusiveTouch() const { return m_exclusiveTouch; }
    void setExclusiveTouch(bool exclusive) { m_exclusiveTouch = exclusive; }

    // The tree.
    View* superview() const { return m_superview; }
    std::shared_ptr<View> superviewShared() const;
    const std::vector<std::shared_ptr<View>>& subviews() const { return m_subviews; }
    void addSubview(const std::shared_ptr<View>& view);
    void insertSubview(const std::shared_ptr<View>& view, size_t index);
    void insertSubviewAbove(const std::shared_ptr<View>& view, const View* sibling);
    void insertSubviewBelow(const std::shared_ptr<View>& view, const View* sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const View* view);
    void sendSubviewToBack(const View* view);
    void exchangeSubviews(size_t index1, size_t index2);
    bool isDescendantOf(const View* view) const;
    // Depth first, this view included.
    std::shared_ptr<View> viewWithTag(int tag);
    std::shared_ptr<View> viewWithAccessibilityIdentifier(const std::string& id);
    // The window this view is in, or nullptr.
    virtual Window* window() const;

    // Hooks, called after the change.
    virtual void didAddSubview(View&) { }
    virtual void willRemoveSubview(View&) { }
    virtual void willMoveToSuperview(View*) { }
    virtual void didMoveToSuperview() { }
    virtual void willMoveToWindow(Window*) { }
    virtual void didMoveToWindow() { }

    // Layout. setNeedsLayout marks the view; the run loop lays out marked views at the end of
    // the current turn, or layoutIfNeeded does it at once.
    virtual void layoutSubviews() { }
    void setNeedsLayout();
    void layoutIfNeeded();
    bool needsLayout() const { return m_needsLayout; }
    virtual Size sizeThatFits(Size size) const { (void)size; return bounds().size; }
    virtual void sizeToFit();
    // When the bounds size changes, subviews move and grow as their masks say.
    bool autoresizesSubviews = true;
    unsigned autoresizingMask = AutoresizingNone;

    // Touches. hitTest takes a point in this view's coordinates and returns the deepest view
    // that takes it: hidden, nearly transparent (alpha < 0.01) and non-interactive views and
    // their subviews are skipped, and only points inside a view reach its subviews.
    virtual std::shared_ptr<View> hitTest(Point point);
    virtual bool pointInside(Point point) const;
    Responder* nextResponder() const override;
    // A view controller's root view answers to its controller next (set by the controller).
    void setOwnerResponder(std::weak_ptr<Responder> owner) { m_owner = std::move(owner); }
    Responder* ownerResponder() const { return m_owner.lock().get(); }

    // Point and rectangle conversion. `other` nullptr means the window.
    Point convertPointTo(Point point, const View* other) const;
    Point convertPointFrom(Point point, const View* other) const;
    Rect convertRectTo(const Rect& rect, const View* other) const;
    Rect convertRectFrom(const Rect& rect, const View* other) const;
    // To and from the coordinates of the root of the tree (the window when there is one).
    Point convertToRoot(Point point) const;
    Point convertFromRoot(Point point) const;

    // Resigns the first responder if it is this view or inside it. Returns whether none is left.
    bool endEditing(bool force = true);

    // Gesture recognizers; the view owns them.
    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const GestureRecognizer* recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return m_gestureRecognizers; }

    // First responder of the whole app (one keyboard).
    bool isFirstResponder() const override;
    static std::shared_ptr<View> currentFirstResponder();

    // Animations on the main run loop's clock. Inside `changes`, frame, bounds, center,
    // transform, alpha and background colour changes are recorded: the model takes the new
    // value at once, the presentation moves from the old to the new value. `completion` runs on
    // the loop when all recorded changes ended, with `finished` false if a later animation took
    // over one of them or they were removed. Nothing to animate (or duration 0): completion runs
    // on the next turn of the loop with true.
    using Changes = std::function<void()>;
    using Completion = std::function<void(bool finished)>;
    static void animate(double duration, Changes changes, Completion completion = {});
    static void animate(double duration, double delay, Changes changes, Completion completion = {});
    static void animate(double duration, double delay, AnimationOptions options, Changes changes,
                        Completion completion = {});
    // Changes made inside `changes` are not animated, even inside an animation block.
    static void performWithoutAnimation(const Changes& changes);
    // Whether an animation of this view is running.
    bool hasAnimations() const;
    // Stops this view's animations at their end values; their completions get false.
    void removeAllAnimations();
    // What is on the screen now.
    Presentation presentation() const;
    // Views under animation do not take touches unless the animation allows it.
    bool isAnimatingInteractionBlocked() const;

protected:
    // Subclasses react to a bounds size change (labels re-measure, controls re-layout).
    virtual void boundsSizeDidChange() { setNeedsLayout(); }
    // Text inputs record themselves as the one first responder.
    static void setCurrentFirstResponder(const std::shared_ptr<View>& view);

private:
    friend class Window;
    friend class AnimationEngine;

    void setSuperview(View* superview);
    void notifyWindowChange(Window* oldWindow, Window* newWindow);
    void detachChild(View& child);
    void resizeSubviews(Size oldSize);

    Rect m_bounds;
    Point m_center;
    Transform m_transform;
    std::optional<Color> m_backgroundColor;
    double m_alpha = 1;
    bool m_hidden = false;
    bool m_opaque = true;
    ContentMode m_contentMode = ContentMode::ScaleToFill;
    std::optional<Color> m_tintColor;
    std::shared_ptr<Layer> m_layer;
    int m_displayCount = 0;
    int m_tag = 0;
    std::string m_accessibilityIdentifier;
    bool m_userInteractionEnabled = true;
    bool m_multipleTouchEnabled = false;
    bool m_exclusiveTouch = false;
    View* m_superview = nullptr;
    std::vector<std::shared_ptr<View>> m_subviews;
    std::weak_ptr<Responder> m_owner;
    std::vector<std::shared_ptr<GestureRecognizer>> m_gestureRecognizers;
    bool m_needsLayout = true;
    bool m_subtreeNeedsLayout = true;
    std::vector<std::shared_ptr<AnimationTrack>> m_tracks;
};

}
