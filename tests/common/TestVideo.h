#pragma once

#include <string>

namespace testvideo {

// Writes an MPEG-4 file of `frames` frames at `fps`, `width` x `height`, whose left half is red
// and right half blue. `rotationDegrees` goes to av_display_rotation_set on the stream; after the
// MP4 muxer stores it, 90 reads back as a phone's portrait recording does (to be shown turned a
// quarter clockwise). Returns false on any failure.
bool write(const std::string& path, int width, int height, int frames, int fps, double rotationDegrees = 0);

}
