#include "platform/ui/AnimationEngine.h"

#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

struct Recording {
    std::weak_ptr<View> view;
    AnimatedProperty property;
    AnimatedValue from;
    AnimatedValue to;
    bool fromHadColor = true;
    bool toHadColor = true;
};

struct AnimationContext {
    std::vector<Recording> recordings;
};

// Innermost animation block being recorded; nullptr outside `changes`.
thread_local AnimationContext* t_context = nullptr;
thread_local int t_withoutAnimation = 0;

double solveBezier(double x1, double y1, double x2, double y2, double x)
{
    // Cubic bezier from (0,0) to (1,1): find the parameter for x by bisection, then its y.
    auto bez = [](double p1, double p2, double t) {
        double u = 1 - t;
        return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
    };
    double lo = 0, hi = 1, t = x;
    for (int i = 0; i < 40; ++i) {
        t = (lo + hi) / 2;
        if (bez(x1, x2, t) < x)
            lo = t;
        else
            hi = t;
    }
    return bez(y1, y2, t);
}

double ease(AnimationCurve curve, double t)
{
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    switch (curve) {
    case AnimationCurve::Linear:
        return t;
    case AnimationCurve::EaseIn:
        return solveBezier(0.42, 0, 1, 1, t);
    case AnimationCurve::EaseOut:
        return solveBezier(0, 0, 0.58, 1, t);
    case AnimationCurve::EaseInOut:
        break;
    }
    return solveBezier(0.42, 0, 0.58, 1, t);
}

void scheduleCompletion(const std::shared_ptr<AnimationGroup>& group)
{
    if (group->completed)
        return;
    group->completed = true;
    if (group->timer) {
        group->timer->invalidate();
        group->timer.reset();
    }
    if (group->completion) {
        auto completion = std::move(group->completion);
        bool finished = group->finished;
        fnd::RunLoop::main().post([completion = std::move(completion), finished] { completion(finished); });
    }
}

}

void AnimationEngine::removeTrack(View& view, AnimatedProperty property, bool finished)
{
    auto& list = view.m_tracks;
    for (auto it = list.begin(); it != list.end();) {
        if ((*it)->property == property) {
            auto track = *it;
            it = list.erase(it);
            detach(track, finished);
        } else {
            ++it;
        }
    }
}

void AnimationEngine::detach(const std::shared_ptr<AnimationTrack>& track, bool finished)
{
    auto group = track->group.lock();
    track->view = nullptr;
    if (!group)
        return;
    if (!finished)
        group->finished = false;
    --group->liveTracks;
    if (group->liveTracks <= 0 && !finished)
        scheduleCompletion(group);
}

void AnimationEngine::finishGroup(const std::shared_ptr<AnimationGroup>& group)
{
    for (auto& track : group->tracks) {
        if (!track->view)
            continue;
        auto& list = track->view->m_tracks;
        list.erase(std::remove(list.begin(), list.end(), track), list.end());
        track->view = nullptr;
        --group->liveTracks;
    }
    group->timer.reset();
    scheduleCompletionNow(group);
}

void AnimationEngine::scheduleCompletionNow(const std::shared_ptr<AnimationGroup>& group)
{
    if (group->completed)
        return;
    group->completed = true;
    if (group->completion) {
        auto completion = std::move(group->completion);
        completion(group->finished);
    }
}

void AnimationEngine::record(View& view, AnimatedProperty property, AnimatedValue from, AnimatedValue to,
                             bool fromHadColor, bool toHadColor)
{
    if (!t_context || t_withoutAnimation > 0)
        return;
    auto weak = view.weak_from_this();
    if (weak.expired())
        return;
    for (auto& r : t_context->recordings) {
        if (r.view.lock().get() == &view && r.property == property) {
            r.to = to;
            r.toHadColor = toHadColor;
            return;
        }
    }
    t_context->recordings.push_back({ weak, property, from, to, fromHadColor, toHadColor });
}

AnimatedValue AnimationEngine::presentationValue(const View& view, AnimatedProperty property, AnimatedValue model)
{
    for (auto& track : view.m_tracks) {
        if (track->property != property)
            continue;
        auto group = track->group.lock();
        if (!group)
            continue;
        double now = fnd::RunLoop::main().now();
        double t = group->duration > 0 ? (now - group->start) / group->duration : 1;
        double k = ease(group->curve, std::clamp(t, 0.0, 1.0));
        AnimatedValue v;
        for (size_t i = 0; i < v.size(); ++i)
            v[i] = track->from[i] + (track->to[i] - track->from[i]) * k;
        return v;
    }
    return model;
}

void AnimationEngine::run(double duration, double delay, AnimationOptions options, const View::Changes& changes,
                          View::Completion completion)
{
    auto& loop = fnd::RunLoop::main();
    if (duration <= 0 || t_withoutAnimation > 0) {
        if (changes)
            changes();
        if (completion) {
            if (delay > 0)
                loop.after(delay, [completion = std::move(completion)] { completion(true); });
            else
                loop.post([completion = std::move(completion)] { completion(true); });
        }
        return;
    }
    AnimationContext context;
    AnimationContext* outer = t_context;
    t_context = &context;
    if (changes)
        changes();
    t_context = outer;

    auto group = std::make_shared<AnimationGroup>();
    group->start = loop.now() + std::max(0.0, delay);
    group->duration = duration;
    group->curve = options.curve;
    group->allowUserInteraction = options.allowUserInteraction;
    group->completion = std::move(completion);
    for (auto& r : context.recordings) {
        auto view = r.view.lock();
        if (!view)
            continue;
        // The new value replaces whatever was animating this property; what is on screen
        // now is where the new animation starts.
        removeTrack(*view, r.property, false);
        if (r.from == r.to)
            continue;
        auto track = std::make_shared<AnimationTrack>();
        track->view = view.get();
        track->property = r.property;
        track->from = r.from;
        track->to = r.to;
        track->group = group;
        view->m_tracks.push_back(track);
        group->tracks.push_back(track);
        ++group->liveTracks;
    }
    if (group->tracks.empty()) {
        auto done = std::move(group->completion);
        if (done)
            loop.post([done = std::move(done)] { done(true); });
        return;
    }
    group->timer = loop.after(std::max(0.0, delay) + duration, [group] { finishGroup(group); });
}

void AnimationEngine::viewGone(View& view)
{
    auto list = std::move(view.m_tracks);
    view.m_tracks.clear();
    for (auto& track : list)
        detach(track, false);
}

void View::animate(double duration, Changes changes, Completion completion)
{
    AnimationEngine::run(duration, 0, {}, changes, std::move(completion));
}

void View::animate(double duration, double delay, Changes changes, Completion completion)
{
    AnimationEngine::run(duration, delay, {}, changes, std::move(completion));
}

void View::animate(double duration, double delay, AnimationOptions options, Changes changes, Completion completion)
{
    AnimationEngine::run(duration, delay, options, changes, std::move(completion));
}

void View::performWithoutAnimation(const Changes& changes)
{
    ++t_withoutAnimation;
    if (changes)
        changes();
    --t_withoutAnimation;
}

bool View::hasAnimations() const
{
    return !m_tracks.empty();
}

void View::removeAllAnimations()
{
    AnimationEngine::viewGone(*this);
}

}
