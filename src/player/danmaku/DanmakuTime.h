#pragma once

// The overlay's clock, handed to the filter and the renderer on every tick.
class DanmakuTime {
public:
    float time = 0;      // play time read at the latest tick, seconds
    float interval = 0;  // the time one tick stands for, seconds
};
