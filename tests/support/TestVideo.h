#pragma once

#include <string>

namespace testvideo {

// Writes an MPEG-4 file of `frames` frames at `fps`, `width` x `height`, whose left half is red
// and right half blue. `rotationDegrees` goes to av_display_rotation_set on the stream; after the
// MP4 muxer stores it, 90 reads back as a phone's portrait recording does (to be shown turned a
// quarter clockwise). Returns false on any failure.
bool write(const std::string& path, int width, int height, int frames, int fps, double rotationDegrees = 0);

// The same picture with a second stream: a 440 Hz tone in AAC, mono, 22050 Hz, as long as the
// picture.
bool writeWithSound(const std::string& path, int width, int height, int frames, int fps);

// An H.264 file (MPEG-4 Part 2 when there is no H.264 encoder) whose picture moves from frame to
// frame, with a key frame every `keyFrameInterval` frames, as a phone records: what decoding a
// picture at a given time costs is measured on it. `indexFirst` puts the index before the
// pictures, as a server that streams its videos keeps them.
bool writeMoving(const std::string& path, int width, int height, int frames, int fps, int keyFrameInterval,
                 bool indexFirst = false);

}

namespace testvideo {

// What FFmpeg reads from a file: the container, the codecs, the picture's size and rotation,
// the length, and whether the first picture decodes.
struct Probe {
    bool opened = false;
    std::string container;   // the demuxer's names, e.g. "mov,mp4,m4a,3gp,3g2,mj2"
    std::string majorBrand;  // of an MPEG-4 file, e.g. "isom"
    std::string videoCodec;  // "h264", "mpeg4"
    int width = 0;
    int height = 0;
    double rotation = 0;     // degrees, as av_display_rotation_get reads them
    std::string audioCodec;  // "aac", or empty without sound
    double duration = 0;
    bool firstPictureDecodes = false;
    // The index ("moov") comes before the media data ("mdat").
    bool indexFirst = false;
};

Probe probe(const std::string& path);

}
