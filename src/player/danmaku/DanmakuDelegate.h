#pragma once

class DanmakuView;

// How the overlay learns the play time and whether the player buffers.
class DanmakuDelegate {
public:
    virtual ~DanmakuDelegate() = default;
    // The current play time in seconds.
    virtual float danmakuViewGetPlayTime(DanmakuView& view) = 0;
    virtual bool danmakuViewIsBuffering(DanmakuView& view) = 0;
    // A prepared list has been installed. Optional.
    virtual void danmakuViewPerpareComplete(DanmakuView& view) { (void)view; }
};
