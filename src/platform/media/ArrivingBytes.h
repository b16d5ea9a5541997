#pragma once

#include "platform/media/VideoCodecs.h"

namespace media {

// The bytes of a video for a reader kept for the whole download: a read past what has arrived
// waits for more bytes, for the end of the download or for a stop, rather than finding the end
// of the file. Reads come from one thread; the other calls from any.
class ArrivingBytes : public ByteSource {
public:
    // Until resume(), a read past what has arrived finds the end at once instead of waiting; a
    // read waiting now ends so.
    virtual void interrupt() = 0;
    virtual void resume() = 0;
    // Ends every wait for good: from now on a read past what has arrived finds the end.
    virtual void stop() = 0;
    // Whether a read waits now for bytes that have not arrived while the download goes on.
    virtual bool isWaitingForBytes() const = 0;
};

}
