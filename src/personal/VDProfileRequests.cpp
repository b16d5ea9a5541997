/*
 * Sends the host's two profile changes and applies accepted replies to the signed-in user.
 * uploadHeadImage stamps each call from a counter that all its calls share, and it records the
 * sender's uid. Its reply is applied only while that call is still the latest and the same user is
 * signed in. The upload runs as a step of a given ServerAction, or else directly through the
 * upload request. saveProfile opens its own ServerAction on the user's data and writes nickname
 * and sex to the model only when the reply is OK.
 */
#include "personal/VDProfileRequests.h"

#include "account/AccountQuery.h"
#include "account/VDUserModel.h"
#include "app/AppDelegate.h"
#include "common/ServerAction.h"
#include "net/KelHttpRequest.h"
#include "net/ReplyEnvelope.h"
#include "platforms/VDUploadRequest.h"


void VDProfileRequests::uploadHeadImage(const std::shared_ptr<const std::vector<uint8_t>>& png,
                                        const std::shared_ptr<ServerAction>& action, Done done)
{
    // With nothing to send, no step is added, so a given action is ended here and the caller hears
    // Failed.
    if (!png || png->empty()) {
        if (action)
            action->end();
        if (done)
            done(Result::Failed);
        return;
    }
    // This counter is never reset. For example, a first upload gets 1 and a second gets 2, so the
    // first reply, finding 2 here, reports Superseded.
    static unsigned latestUpload = 0;
    const unsigned upload = ++latestUpload;
    // The picture goes out as this user's; its reply is about this user alone.
    auto sender = AppDelegate::shared()->userModel;
    const XXBasicModel::StringValue senderUid = sender ? sender->uid : std::nullopt;
    http::Success replied = [done, upload, senderUid](const fnd::Value& reply) {
        auto user = AppDelegate::shared()->userModel;
        // Another host signed in meanwhile (or nobody is): the new avatar is not theirs.
        if (upload != latestUpload || !user || user->uid != senderUid) {
            if (done)
                done(Result::Superseded);
            return;
        }
        // The avatar is taken only when the envelope is OK and carries a string headpic that
        // VDUserModel::fits accepts. Anything else reports Refused and leaves the model as it was.
        const bool taken = ReplyEnvelope::isOk(reply) && reply.is_object() && reply.contains("headpic")
            && reply["headpic"].is_string()
            && VDUserModel::fits("headpic", reply["headpic"].get_ref<const std::string&>());
        if (taken) {
            user->headpic = reply["headpic"].get<std::string>();
            user->archiveToUserDefaults();
        }
        if (done)
            done(taken ? Result::Saved : Result::Refused);
    };
    // A transport error for an older upload also reports Superseded, so only the latest upload
    // ever reports Failed.
    http::Failure failed = [done, upload](const http::Error&) {
        if (done)
            done(upload == latestUpload ? Result::Failed : Result::Superseded);
    };
    // Capturing the PNG pointer keeps the bytes alive for as long as this sender is held.
    ServerAction::Sender send = [png](http::Success success, http::Failure failure) {
        VDUploadRequest::uploadHeadImage(*png, std::move(success), std::move(failure));
    };
    if (action) {
        action->send(send, std::move(replied), std::move(failed));
        return;
    }
    send(
        [replied = std::move(replied)](const fnd::Value& reply) {
            // No action counts this change for us: it counts before its reply is applied, as an
            // action's step does.
            if (ReplyEnvelope::isOk(reply))
                ServerChanges::handled(ServerData::User);
            replied(reply);
        },
        std::move(failed));
}

// When begin gives no action, nothing is sent and the caller hears Superseded. With nobody signed
// in, an empty uid goes out.
void VDProfileRequests::saveProfile(const std::string& nickname, const std::string& sex, Done done)
{
    auto action = ServerAction::begin(ServerData::User);
    if (!action) {
        if (done)
            done(Result::Superseded);
        return;
    }
    auto user = AppDelegate::shared()->userModel;
    std::string path = accountQuery("user/modifymemberinfo",
        { { "uid", user ? user->uid.value_or("") : "" }, { "nickName", nickname }, { "sex", sex } });
    action->get(
        path,
        [done, nickname, sex](const fnd::Value& reply) {
            const bool ok = ReplyEnvelope::isOk(reply);
            if (ok) {
                // The captured values go to whoever is signed in when the reply arrives, not to
                // the text now in the field.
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
