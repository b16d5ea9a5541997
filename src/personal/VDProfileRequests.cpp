#include "personal/VDProfileRequests.h"

#include "account/AccountQuery.h"
#include "account/VDUserModel.h"
#include "app/AppDelegate.h"
#include "net/KelHttpRequest.h"
#include "net/ReplyEnvelope.h"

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
