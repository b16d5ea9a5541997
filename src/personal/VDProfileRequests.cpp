#include "personal/VDProfileRequests.h"

#include "account/AccountQuery.h"
#include "account/VDUserModel.h"
#include "app/AppDelegate.h"
#include "net/KelHttpRequest.h"
#include "net/ReplyEnvelope.h"
#include "platforms/VDUploadRequest.h"

#include "platform/ui/Image.h"

void VDProfileRequests::uploadHeadImage(const std::shared_ptr<ui::Image>& image, Done done)
{
    if (!image) {
        if (done)
            done(Result::Failed);
        return;
    }
    VDUploadRequest::uploadHeadImage(
        *image,
        [done](const fnd::Value& reply) {
            auto user = AppDelegate::shared()->userModel;
            const bool taken = ReplyEnvelope::isOk(reply) && reply.is_object() && reply.contains("headpic")
                && reply["headpic"].is_string();
            if (taken && user) {
                user->headpic = reply["headpic"].get<std::string>();
                user->archiveToUserDefaults();
            }
            if (done)
                done(taken ? Result::Saved : Result::Refused);
        },
        [done](const http::Error&) {
            if (done)
                done(Result::Failed);
        });
}

void VDProfileRequests::saveProfile(const std::string& nickname, const std::string& sex, Done done)
{
    auto user = AppDelegate::shared()->userModel;
    std::string path = accountQuery("user/modifymemberinfo",
        { { "uid", user ? user->uid.value_or("") : "" }, { "nickName", nickname }, { "sex", sex } });
    KelHttpRequest::get(
        path, fnd::Value(),
        [done, nickname, sex](const fnd::Value& reply) {
            const bool ok = ReplyEnvelope::isOk(reply);
            if (ok) {
                if (auto current = AppDelegate::shared()->userModel) {
                    current->nickname = nickname;
                    current->sex = sex;
                    current->archiveToUserDefaults();
                }
            }
            if (done)
                done(ok ? Result::Saved : Result::Refused);
        },
        [done](const http::Error&) {
            if (done)
                done(Result::Failed);
        });
}
