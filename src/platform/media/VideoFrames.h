#pragma once

#include "platform/ui/Image.h"

#include <memory>
#include <string>

namespace media {

// Still pictures and lengths of local video files. Safe from any thread; nothing is kept
// between calls.
class VideoFrames {
public:
    // The picture at time 0, turned the way the file says it is meant to be shown (a video shot
    // upright on a phone comes out upright). nullptr when the file has no readable video frame.
    static std::shared_ptr<ui::Image> firstFrame(const std::string& path);

    // Length in seconds of a local file, given as a path or a "file://" URL. A file that cannot
    // be opened as media, and any other kind of URL, gives -1; a readable file that does not
    // say how long it is gives 0.
    static double duration(const std::string& pathOrUrl);

    // The path a "file://" URL names (percent escapes decoded); a plain path comes back as it
    // is; any other URL gives "".
    static std::string localPath(const std::string& pathOrUrl);
};

}
