#pragma once

// The animation machinery behind View::animate: the tracks a block records for each animated
// property, their groups with timing and completion, and the values they show at an instant.

#include "platform/foundation/Timer.h"
#include "platform/ui/View.h"

#include <array>
#include <memory>
#include <vector>

namespace ui {

enum class AnimatedProperty { Center, Bounds, Transform, Alpha, BackgroundColor };

using AnimatedValue = std::array<double, 6>;

struct AnimationGroup {
    double start = 0;
    double duration = 0;
    AnimationCurve curve = AnimationCurve::EaseInOut;
    bool allowUserInteraction = false;
    View::Completion completion;
    std::vector<std::shared_ptr<AnimationTrack>> tracks;
    int liveTracks = 0;
    bool finished = true;
    bool completed = false;
    std::shared_ptr<fnd::Timer> timer;
};

struct AnimationTrack {
    View* view = nullptr;
    AnimatedProperty property;
    AnimatedValue from {};
    AnimatedValue to {};
    bool fromHadColor = true;
    bool toHadColor = true;
    std::weak_ptr<AnimationGroup> group;
};

inline AnimatedValue pack(Point p) { return { p.x, p.y, 0, 0, 0, 0 }; }
inline AnimatedValue pack(const Rect& r) { return { r.x(), r.y(), r.width(), r.height(), 0, 0 }; }
inline AnimatedValue pack(const Transform& t) { return { t.a, t.b, t.c, t.d, t.tx, t.ty }; }
inline AnimatedValue pack(double v) { return { v, 0, 0, 0, 0, 0 }; }
inline AnimatedValue pack(const Color& v)
{
    return { v.red, v.green, v.blue, v.alpha, 0, 0 };
}

class AnimationEngine {
public:
    static std::vector<std::shared_ptr<AnimationTrack>>& tracks(View& view) { return view.m_tracks; }
    static void removeTrack(View& view, AnimatedProperty property, bool finished);
    static void detach(const std::shared_ptr<AnimationTrack>& track, bool finished);
    static void finishGroup(const std::shared_ptr<AnimationGroup>& group);
    static void scheduleCompletionNow(const std::shared_ptr<AnimationGroup>& group);
    static void record(View& view, AnimatedProperty property, AnimatedValue from, AnimatedValue to,
                       bool fromHadColor = true, bool toHadColor = true);
    static AnimatedValue presentationValue(const View& view, AnimatedProperty property, AnimatedValue model);
    static void run(double duration, double delay, AnimationOptions options, const View::Changes& changes,
                    View::Completion completion);
    static void viewGone(View& view);
};

}
