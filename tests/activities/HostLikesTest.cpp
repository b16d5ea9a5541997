/*
 * Checks the shared HostLikes registry. Each screen gets an id from newScreen and registers a
 * callback per video with watch. pressed returns a handle that answered later settles with a count
 * and the server's accept flag. likedSince reports the accepted count recorded after a
 * ServerChanges time.
 */
#include "activities/HostLikes.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

TEST(HostLikesTest, AnAcceptedPressCountsForItsHostAndVideoAndIsToldToTheOtherScreens)
{
    HostLikes& likes = HostLikes::shared();
    const HostLikes::Video video { "10086", "7" };
    // Four screens: the one that presses, another on the same video, one on another video of the
    // same host, and one on another host.
    const std::uint64_t pressing = likes.newScreen(), other = likes.newScreen(), otherVideo = likes.newScreen(),
                        otherHost = likes.newScreen();
    std::map<std::string, int> told;
    auto a = likes.watch(video, pressing, [&] { ++told["pressing"]; });
    auto b = likes.watch(video, other, [&] { ++told["other"]; });
    auto c = likes.watch({ "10086", "8" }, otherVideo, [&] { ++told["other video"]; });
    auto d = likes.watch({ "10087", "7" }, otherHost, [&] { ++told["other host"]; });

    // Taken before any press, so likedSince sees every later answer.
    const auto before = ServerChanges::now();
    const auto refused = likes.pressed(video, pressing);
    // Answered with accepted false: nothing is recorded and no callback runs.
    likes.answered(video, refused, 1, false);
    EXPECT_FALSE(likes.likedSince(video, before)) << "a refused press is no word";
    EXPECT_TRUE(told.empty());

    // The pressing screen itself is not told, only the other screen on the same video; watchers of
    // a different video or host get nothing.
    likes.answered(video, likes.pressed(video, pressing), 1, true);
    EXPECT_EQ(likes.likedSince(video, before), 1);
    EXPECT_FALSE(likes.likedSince(video, ServerChanges::now())) << "a list asked after it holds it";
    EXPECT_FALSE(likes.likedSince({ "10087", "7" }, before));
    EXPECT_FALSE(likes.likedSince({ "10086", "8" }, before));
    EXPECT_EQ(told, (std::map<std::string, int> { { "other", 1 } }));
}

TEST(HostLikesTest, TheNewestPressTheServerAcceptedIsTheHostsWordWhateverTheOrderOfTheAnswers)
{
    HostLikes& likes = HostLikes::shared();
    const HostLikes::Video video { "10086", "9" };
    int told = 0;
    auto watching = likes.watch(video, likes.newScreen(), [&] { ++told; });
    const auto before = ServerChanges::now();
    // Two presses from screen 0; the newer one (count 0) is answered first, then the older one
    // (count 1). The newest press wins, so the count stays 0 and the watcher is told only once.
    const auto like = likes.pressed(video, 0);
    const auto unlike = likes.pressed(video, 0);
    likes.answered(video, unlike, 0, true);
    likes.answered(video, like, 1, true);
    EXPECT_EQ(likes.likedSince(video, before), 0);
    EXPECT_EQ(told, 1) << "the older answer changes nothing shown";
}
