#pragma once

#include "platform/foundation/Value.h"
#include "platform/http/HttpClient.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class VDApplyInfoModel;

// The four photos of the application data, numbered as the application screens number the
// photo the next picked picture is for.
enum class ApplicationPhoto { IDCard = 1, LivePoster = 2, LifeImage1 = 4, LifeImage2 = 5 };

// Every file the app sends goes as a multipart POST to "<upload host>/<path>", without token or
// query; the user is named by the form field "uid". The reply is the usual envelope with the
// stored file's address as a top-level member. Callbacks come back on the main loop.
class VDUploadRequest {
public:
    using Success = http::Success;
    using Failure = http::Failure;

    // --- upload image scaling ---
    // The size a picked photo is redrawn at before it goes out: a photo relatively wider than
    // the screen becomes `wideFactor` screen widths wide, any other 2 screen heights high, the
    // other side keeping the photo's proportions.
    static ui::Size scaledSize(ui::Size picture, ui::Size screen, double wideFactor = 2.5);
    // The photo redrawn at scaledSize() for the main screen; nullptr for an empty picture.
    static std::shared_ptr<ui::Image> uploadImageScaling(const std::shared_ptr<ui::Image>& image);
    // A video's thumbnail, prepared the same way with factor 2 for both shapes.
    static std::shared_ptr<ui::Image> thumbnailScaling(const std::shared_ptr<ui::Image>& image);

    // "<upload host>/<path>".
    static std::string uploadURL(const std::string& path);

    // --- the endpoints ---
    // The photos go as PNG data made before, off the main thread (VDPickedPhoto).
    // One application photo, the PNG data of the scaled picture, declared "image/jpg" (what the
    // server expects): "upload/uploadIDCard", "upload/uploadLiveImage" or "upload/uploadLifeImage"
    // with "index" 1 or 2.
    static void uploadApplicationPhoto(ApplicationPhoto photo, std::vector<uint8_t> png, Success success, Failure failure);
    // The avatar as picked, PNG data declared "image/png": "upload/modifyHead".
    static void uploadHeadImage(std::vector<uint8_t> png, Success success, Failure failure);
    // A video file streamed from disk as "videofile" / "mp4" / "mp4", then its thumbnail after
    // thumbnailScaling() as PNG data, "imagefile" / "videoimage" / "image/jpg":
    // "upload/UploadActivyVideo" with "actId" when an activity is given, else "upload/uploadVideo".
    static void uploadVideo(const std::string& videoFilePath, const std::shared_ptr<ui::Image>& thumbnail,
                            const std::optional<std::string>& actId, Success success, Failure failure);

    // --- replies ---
    // The endpoint's path and the reply member that carries a photo's stored address.
    static const char* pathFor(ApplicationPhoto photo);
    static const char* replyMemberFor(ApplicationPhoto photo);
    // Stores the photo's new address into the model when the reply is "00000:ok" and carries
    // it as text; returns whether it did. Any other reply leaves the model as it was.
    static bool storePhotoReply(const fnd::Value& reply, ApplicationPhoto photo, VDApplyInfoModel& model);

private:
    // Sends the form with "uid" first; without a signed-in user nothing is sent and `failure`
    // runs on the next turn of the main loop.
    static void send(const std::string& path, std::vector<std::pair<std::string, std::string>> fields,
                     std::vector<http::FilePart> files, Success success, Failure failure);
};
