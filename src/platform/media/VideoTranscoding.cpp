#include "platform/media/VideoTranscoding.h"

#include "platform/media/MediaModule.h"

namespace media {

VideoTranscoding* VideoTranscoding::shared()
{
    return MediaModule::entry<VideoTranscoding>("vardly_media_video_transcoding");
}

}
