#pragma once

#include "platforms/VDUploadRequest.h"

#include <functional>
#include <memory>
#include <string>

class VDApplyInfoModel;

namespace ui {
class Image;
class PickedImage;
}

// One application photo on its way, as a server action (the whole window covered until the
// reply): the picked photo made ready off the main thread (decoded, scaled and encoded at the size
// it is uploaded at, VDPickedPhoto), the upload, and its outcome. A photo too large or unreadable is refused with a message and nothing goes
// out. While the photo decodes `screen` is held weakly: once it has gone, nothing is sent; from
// the upload on it is held until the reply has been handled. On success the new address goes into
// `model` and `shown` gets the scaled picture and the address; on a refused reply or a failed
// request the host reads "上传失败" and the model stays as it was.
void uploadApplicationPhoto(ApplicationPhoto photo, const std::shared_ptr<const ui::PickedImage>& picked,
                            std::weak_ptr<const void> screen, std::shared_ptr<VDApplyInfoModel> model,
                            std::function<void(const std::shared_ptr<ui::Image>& scaled, const std::string& url)> shown);
