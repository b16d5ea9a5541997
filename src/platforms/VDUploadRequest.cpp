/*
 * Prepares and sends the app's uploads. Pictures are redrawn at a size that scaledSize derives
 * from the main screen. uploadApplicationPhoto, uploadHeadImage and uploadVideo each build form
 * fields and file parts and pass them to send. send puts the signed-in uid first and posts a
 * multipart form to uploadURL. After a photo upload, storePhotoReply finds the reply member named
 * by replyMemberFor and copies the returned address into the VDApplyInfoModel.
 */
#include "platforms/VDUploadRequest.h"

#include "account/VDUserModel.h"
#include "app/AppDelegate.h"
#include "common/KelTools.h"
#include "net/ReplyEnvelope.h"
#include "platforms/VDApplyInfoModel.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Screen.h"

namespace {

// The size of the picture within the main screen's bounds as the scaling rule sees it.
ui::Size mainScreenSize()
{
    return ui::Screen::main().bounds().size;
}

std::shared_ptr<ui::Image> redraw(const std::shared_ptr<ui::Image>& image, double wideFactor)
{
    // Placeholders and pictures without pixels give nullptr rather than a redraw at zero size;
    // uploadVideo then sends empty thumbnail data.
    if (!image || image->isPlaceholder() || image->pixelWidth() <= 0 || image->pixelHeight() <= 0)
        return nullptr;
    return KelTools::imageWithImageSimple(image, VDUploadRequest::scaledSize(image->size(), mainScreenSize(), wideFactor));
}

}

ui::Size VDUploadRequest::scaledSize(ui::Size picture, ui::Size screen, double wideFactor)
{
    // Any non-positive side of either size gives {0, 0}.
    if (picture.width <= 0 || picture.height <= 0 || screen.width <= 0 || screen.height <= 0)
        return { 0, 0 };
    // Compared as products so that a photo of exactly the screen's proportions takes the second
    // rule, whatever rounding the two quotients would get.
    if (picture.width * screen.height > screen.width * picture.height)
        return { wideFactor * screen.width, wideFactor * screen.width * picture.height / picture.width };
    // Taller photos ignore wideFactor: 1000 × 2000 on the same screen (667,000 < 750,000) becomes
    // 667 × 1334.
    return { 2 * screen.height * picture.width / picture.height, 2 * screen.height };
}

std::shared_ptr<ui::Image> VDUploadRequest::uploadImageScaling(const std::shared_ptr<ui::Image>& image)
{
    // The factor only affects photos wider than the screen; taller ones get 2 screen heights
    // either way.
    return redraw(image, 2.5);
}

std::shared_ptr<ui::Image> VDUploadRequest::thumbnailScaling(const std::shared_ptr<ui::Image>& image)
{
    return redraw(image, 2);
}

std::string VDUploadRequest::uploadURL(const std::string& path)
{
    // The path is joined with a single "/", so paths here carry no leading slash.
    return fnd::Settings::shared().upload_host + "/" + path;
}

const char* VDUploadRequest::pathFor(ApplicationPhoto photo)
{
    switch (photo) {
    case ApplicationPhoto::IDCard: return "upload/uploadIDCard";
    case ApplicationPhoto::LivePoster: return "upload/uploadLiveImage";
    case ApplicationPhoto::LifeImage1:
    // Both life photos share one endpoint; the "index" field set in uploadApplicationPhoto tells
    // them apart.
    case ApplicationPhoto::LifeImage2: return "upload/uploadLifeImage";
    }
    // Reached only by a value outside the four enumerators, which gets an empty path.
    return "";
}

const char* VDUploadRequest::replyMemberFor(ApplicationPhoto photo)
{
    switch (photo) {
    case ApplicationPhoto::IDCard: return "cardIdImage";
    case ApplicationPhoto::LivePoster: return "posterImage";
    case ApplicationPhoto::LifeImage1: return "lifeImage1";
    case ApplicationPhoto::LifeImage2: return "lifeImage2";
    }
    return "";
}

void VDUploadRequest::uploadApplicationPhoto(ApplicationPhoto photo, std::vector<uint8_t> png, Success success, Failure failure)
{
    std::vector<std::pair<std::string, std::string>> fields;
    http::FilePart part;
    // Each part lists field name, file name and declared type; the bytes come after the switch,
    // and the last member is left empty, as no photo is read from disk.
    switch (photo) {
    case ApplicationPhoto::IDCard:
        part = { "cardfile", "IDCardImg", "image/jpg", {}, {} };
        break;
    case ApplicationPhoto::LivePoster:
        part = { "livefile", "livePostImage", "image/jpg", {}, {} };
        break;
    case ApplicationPhoto::LifeImage1:
    case ApplicationPhoto::LifeImage2:
        // LifeImage1 sends index "1" and LifeImage2 sends "2".
        fields.emplace_back("index", photo == ApplicationPhoto::LifeImage1 ? "1" : "2");
        part = { "lifefile", "lifeImage", "image/jpg", {}, {} };
        break;
    }
    // Filled after the switch so that all four cases share the one move of the PNG data.
    part.bytes = std::move(png);
    send(pathFor(photo), std::move(fields), { std::move(part) }, std::move(success), std::move(failure));
}

void VDUploadRequest::uploadHeadImage(std::vector<uint8_t> png, Success success, Failure failure)
{
    http::FilePart part { "headfile", "headImg", "image/png", std::move(png), {} };
    send("upload/modifyHead", {}, { std::move(part) }, std::move(success), std::move(failure));
}

void VDUploadRequest::uploadVideo(const std::string& videoFilePath, const std::shared_ptr<ui::Image>& thumbnail,
                                  const std::optional<std::string>& actId, Success success, Failure failure)
{
    std::vector<std::pair<std::string, std::string>> fields;
    if (actId)
        fields.emplace_back("actId", *actId);
    std::vector<http::FilePart> files;
    // The video goes by file path with empty bytes, streamed from disk; the thumbnail follows as
    // bytes in memory.
    files.push_back({ "videofile", "mp4", "mp4", {}, videoFilePath });
    auto scaled = thumbnailScaling(thumbnail);
    // A thumbnail that could not be scaled still sends an "imagefile" part, with no bytes.
    files.push_back({ "imagefile", "videoimage", "image/jpg", scaled ? scaled->pngData() : std::vector<uint8_t> {}, {} });
    // Whether an activity id is given decides both the endpoint and the extra "actId" field.
    send(actId ? "upload/UploadActivyVideo" : "upload/uploadVideo", std::move(fields), std::move(files),
         std::move(success), std::move(failure));
}

void VDUploadRequest::send(const std::string& path, std::vector<std::pair<std::string, std::string>> fields,
                           std::vector<http::FilePart> files, Success success, Failure failure)
{
    auto user = AppDelegate::shared()->userModel;
    // A missing user, a missing uid or an empty uid all stop the upload.
    if (!user || !user->uid || user->uid->empty()) {
        // Every sender is reached signed in; should the record be gone, nothing goes out.
        fnd::RunLoop::main().post([failure = std::move(failure)] {
            // A caller without a failure callback hears nothing.
            if (failure)
                failure({ http::ErrorKind::Cancelled, "No signed-in user.", 0 });
        });
        return;
    }
    // Inserted at the front so that "uid" is the first form field whatever the caller added.
    fields.insert(fields.begin(), { "uid", *user->uid });
    http::HttpClient::shared().postMultipart(uploadURL(path), fields, files, std::move(success), std::move(failure));
}

bool VDUploadRequest::storePhotoReply(const fnd::Value& reply, ApplicationPhoto photo, VDApplyInfoModel& model)
{
    if (!ReplyEnvelope::isOk(reply))
        return false;
    const char* member = replyMemberFor(photo);
    auto found = reply.find(member);
    // The member must be text or a number; describe turns a number into its text.
    if (found == reply.end() || !(found->is_string() || found->is_number()))
        return false;
    // An address too short to be one would mark the photo as sent while the record still counts it
    // missing; it is a failed upload, and the photo held before stays.
    std::string address = fnd::describe(*found);
    // VDApplyInfoModel::isUploaded decides whether the text counts as an address; anything it
    // rejects leaves the model untouched.
    if (!VDApplyInfoModel::isUploaded(address))
        return false;
    *model.stringPropertyForKey(member) = std::move(address);
    return true;
}
