#pragma once

#include "platforms/VDUploadRequest.h"

#include <functional>
#include <memory>
#include <string>

class VDApplyInfoModel;

namespace ui {
class Image;
}

// One application photo on its way, as a server action (the whole window covered until the
// reply): the picture scaled, the upload, and its outcome. On success the new address goes into `model` and `shown` gets the
// scaled picture and the address; on a refused reply or a failed request the host reads
// "上传失败" and the model stays as it was. The blocks keep the model and the screen (whatever
// `shown` holds) until they have run.
void uploadApplicationPhoto(ApplicationPhoto photo, const std::shared_ptr<ui::Image>& picked,
                            std::shared_ptr<VDApplyInfoModel> model,
                            std::function<void(const std::shared_ptr<ui::Image>& scaled, const std::string& url)> shown);
