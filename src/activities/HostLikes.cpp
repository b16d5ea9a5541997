#include "activities/HostLikes.h"

#include <utility>

namespace {

constexpr const char* likeAccepted = "HostLikes.accepted";

}

HostLikes& HostLikes::shared()
{
    static HostLikes likes;
    return likes;
}

HostLikes::Press HostLikes::pressed(const Video& video, std::uint64_t screen)
{
    return { m_videos[video].answers.ask(), screen };
}

void HostLikes::answered(const Video& video, const Press& press, int isLike, bool accepted)
{
    if (!accepted)
        return;
    // The server's likes changed whatever the order: a list asked before may not hold it.
    ServerChanges::handled(ServerData::Likes);
    Record& record = m_videos[video];
    if (record.answers.take(press.ticket) != FreshRead::Verdict::Take)
        return;
    record.isLike = isLike;
    record.accepted = ServerChanges::lastChange(ServerData::Likes);
    fnd::NotificationCenter::defaultCenter().post(likeAccepted, {},
                                                  fnd::Value { { "host", video.host }, { "video", video.id }, { "screen", press.screen } });
}

std::optional<int> HostLikes::likedSince(const Video& video, ServerChanges::Moment since) const
{
    const auto found = m_videos.find(video);
    if (found == m_videos.end() || !found->second.isLike || found->second.accepted <= since)
        return std::nullopt;
    return found->second.isLike;
}

fnd::NotificationCenter::Token HostLikes::watch(const Video& video, std::uint64_t screen,
                                                std::function<void()> changed)
{
    return fnd::NotificationCenter::defaultCenter().addObserver(
        likeAccepted, [video, screen, changed = std::move(changed)](const fnd::Notification& note) {
            const fnd::Value& info = note.userInfo;
            if (info.value("host", std::string()) == video.host && info.value("video", std::string()) == video.id
                && info.value("screen", std::uint64_t { 0 }) != screen)
                changed();
        });
}
