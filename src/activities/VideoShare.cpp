/*
 * Builds the link to a video's share page and posts it to one service. The share client's shared
 * data receives the title and links first. The cover image is then loaded, and the post is made
 * from the loader's callback, only while the presenting screen still exists.
 */
#include "activities/VideoShare.h"

#include "account/AccountQuery.h"

#include "platform/foundation/Logger.h"
#include "platform/foundation/Settings.h"
#include "platform/outside/ImageLoader.h"
#include "platform/outside/ShareClient.h"
#include "platform/ui/ViewController.h"

std::string VideoShare::link(const VDCollectionVideoInfoModel& video)
{
    // The id goes into a path: escaped, it can only ever name one page.
    return fnd::Settings::shared().web_host + "/share/" + escapeQueryValue(video.Id.value_or(""));
}

void VideoShare::post(const VDCollectionVideoInfoModel& video, const std::string& service,
                      std::weak_ptr<ui::ViewController> presenter)
{
    auto& data = outside::ShareClient::shared().data();
    data.title = "分享了" + video.nickName.value_or("") + "的视频，快来围观吧~";
    const std::string page = link(video);
    data.links[outside::ShareClient::QQ] = page;
    data.urlResource = outside::ShareClient::UrlResource { 2, page };
    outside::ImageLoader::shared().loadImage(video.imageUrl.value_or(""),
        [presenter = std::move(presenter), service](std::shared_ptr<ui::Image> image, const std::string&, bool) {
            // The presenter is held weakly, so a pending cover load does not keep a closed screen
            // alive.
            auto screen = presenter.lock();
            if (!screen)
                return;
            outside::ShareClient::shared().postSNSWithTypes(
                { service }, "", std::move(image), "", std::nullopt, screen,
                [](const outside::ShareClient::Response& response) {
                    // Only a success is logged; other responses are dropped silently.
                    if (response.responseCode == outside::ShareClient::ResponseSuccess)
                        fnd::debugLog("分享成功！");
                });
        });
}
