#pragma once

// The settings every part of one overlay reads: the overlay owns it, the factory, the renderer
// and the row allocators refer to it. A fresh configuration is all zeros; the video view fills
// in the values it plays with.
class DanmakuConfiguration {
public:
    double duration = 0;        // seconds a comment stays on screen
    double paintHeight = 0;     // row height in points
    double fontSize = 0;        // text size of normal comments
    double largeFontSize = 0;   // text size of large comments
    double maxLRShowCount = 0;  // admission limit for scrolling comments
    double maxShowCount = 0;    // admission limit for all comments
    bool isShowLineWhenSelf = false;

    // The look of the overlay over a video: rows of 25 points, 14-point text, at most 30
    // scrolling comments and 45 in all; each comment stays `duration` seconds.
    static DanmakuConfiguration overVideo(double duration)
    {
        DanmakuConfiguration c;
        c.duration = duration;
        c.paintHeight = 25;
        c.fontSize = 14;
        c.largeFontSize = 14;
        c.maxLRShowCount = 30;
        c.maxShowCount = 45;
        return c;
    }
};
