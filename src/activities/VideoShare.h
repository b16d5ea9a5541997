#pragma once

#include "activities/VDCollectionVideoInfoModel.h"

#include <memory>
#include <string>

namespace ui {
class ViewController;
}

// Shares one entered video to one service: "分享了<entrant>的视频，快来围观吧~" with a link to
// the video's page on the web host and its cover picture.
class VideoShare {
public:
    // The page of a video on the web host: "<web host>/share/<id>", the id escaped.
    static std::string link(const VDCollectionVideoInfoModel& video);

    // Sets the share client's title and links and posts to `service` once the cover has come
    // (through the image loader, off the main thread), presented by `presenter`; nothing is
    // posted when the presenter has gone by then.
    static void post(const VDCollectionVideoInfoModel& video, const std::string& service,
                     std::weak_ptr<ui::ViewController> presenter);
};
