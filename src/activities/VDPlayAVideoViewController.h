#pragma once

#include "activities/CommentBar.h"
#include "activities/HostLikes.h"
#include "activities/MonitorKeyboard.h"
#include "activities/PostedComment.h"
#include "activities/VDAVideoInfoTableViewCell.h"
#include "activities/VDCollectionVideoInfoModel.h"
#include "activities/VDVideoCommentModel.h"
#include "activities/VideoComments.h"
#include "common/CustomShareView.h"
#include "common/XXBasicViewController.h"
#include "common/FreshRead.h"
#include "common/ServerChanges.h"
#include "player/HQMediaPlayer.h"
#include "player/danmaku/DanmakuSource.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/http/HttpClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ui {
class GestureRecognizer;
class Label;
}

// "视频详情": one entered video playing with its bullet comments as the head of a table, under it
// the row with the entrant, title, plays, likes, sharing and the bullet-comment switch, then the
// comments. A comment bar rides on the keyboard at the bottom; a round sign-up button floats
// above it and a back button over the video. A comment the user posts flies at once at the top
// of the picture.
class VDPlayAVideoViewController : public XXBasicViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public ui::TextViewDelegate {
public:
    ~VDPlayAVideoViewController() override;
    const char* className() const override { return "VDPlayAVideoViewController"; }

    static constexpr const char* placeholder = CommentBar::placeholder;
    static constexpr double infoRowHeight = 106;

    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<VDAVideoInfoTableViewCell> videoInfoCell;
    std::shared_ptr<ui::View> inputView;
    std::shared_ptr<ui::Button> signButton;
    std::shared_ptr<ui::TextView> textView;
    std::vector<std::shared_ptr<VDVideoCommentModel>> commentArr;   // newest posted first
    std::vector<std::shared_ptr<DanmakuSource>> danmakuArr;
    int likeCount = 0;
    int islike = 0;
    bool isVideoShouldPlay = false;
    std::shared_ptr<ui::Button> backButton;
    // Set by the screen that opens this one: the colour index of the title and the video.
    int type = 0;
    double keyboardH = 0;
    std::shared_ptr<VDCollectionVideoInfoModel> videoInfo;
    std::shared_ptr<CustomShareView> shareView;
    std::shared_ptr<HQMediaPlayer> player;   // dropped when the screen is left
    std::unique_ptr<MonitorKeyboard> monitorKeyboard;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // --- actions ---
    void bachViewControllButtonClick();
    void signInButtonClick();
    void likeVideoButtonClick();
    void shareVideoButtonClick();
    void chooseAShareLogoButtonClick(ui::Control& sender);
    void switchValueChanged();
    void sendCommentButtonClick();
    void tapTableView();
    void setKeyboardH(double height);

    // --- requests ---
    void loadCommentData();
    void addACommentRequest();
    void isLikeVideoRequest();

    // A post is on its way: the send button waits for its answer.
    bool isSendingComment() const { return m_sending.has_value(); }

    // --- table ---
    int numberOfSections(ui::TableView&) override { return 2; }
    int numberOfRows(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    double heightForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    double heightForHeader(ui::TableView&, int section) override { return section == 0 ? 0.01 : 40; }
    double heightForFooter(ui::TableView&, int) override { return 0.01; }
    std::shared_ptr<ui::View> viewForHeader(ui::TableView& table, int section) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    // --- comment bar ---
    void textViewDidBeginEditing(ui::TextView& view) override;
    void textViewDidEndEditing(ui::TextView& view) override;
    bool shouldChangeTextInRange(ui::TextView& view, ui::TextRange range, const std::string& replacement) override;
    void textViewDidChange(ui::TextView& view) override;

private:
    // Shared by the screen's parts (set-up, comments, likes), which live in files of their own.
    static double screenWidth();
    static double screenHeight();
    static std::string text(const XXBasicModel::StringValue& value);
    // Whether the user likes the video, and its likes, as a comment list read them; `asked` is
    // when that list was asked for, `serial` its place among the lists asked.
    struct Likes {
        int islike = 0;
        int likeCount = 0;
        ServerChanges::Moment asked = 0;
        std::uint64_t serial = 0;
    };

    void buildInfoCell();
    void buildCommentBar(double width, double height);
    void placeBars(double duration);
    void showLikes();
    // Back to play after editing or coming back, when the video played before.
    void resumeVideo();
    // Pauses a video that plays, as the user's own pause, and lets the player go.
    void releaseVideo();
    void pauseVideoByUser();
    void postShare(int tag);

    void commentListReplied(const fnd::Value& reply);
    void commentListFailed();
    // The rows and bullet comments shown: the user's own comments on top, then the list's.
    void listComments();
    void prepareDanmaku();
    // No list to be had: the overlay is made ready all the same, or the comments the user posts
    // would never fly.
    void prepareDanmakuWithoutList();
    void commentReplied(const fnd::Value& reply);
    // The post was refused or failed: what it held back of the list comes back.
    void commentFailed(const std::string& message);
    // The likes a comment list carries, read from its reply (none when it failed).
    void likesListed(const FreshRead::Ticket& ticket, const fnd::Value* reply);
    void askLikesAgain();
    // A press of the host's on another screen of this video was accepted.
    void likedElsewhere();
    // The host's likes of this video, shared with its other screens.
    HostLikes::Video likedVideo() const;
    // Shows the likes the server holds: the list's count with the host's like accepted since.
    void showServerLikes();
    static std::string currentUid();

    // The likes as the server holds them: the newest comment list's count, and the host's like
    // or unlike accepted since that list was asked for, here or on another screen of the video
    // (`HostLikes`). The screen shows a press at once and, after every answer, what the server
    // holds. A list asked before a like was accepted counts the like by its own "isHeart", but
    // may be old in the others' likes, so it is asked for again; while no newer one comes, the
    // count is the one it read.
    FreshRead m_listLikesRead { ServerData::Likes };
    std::optional<Likes> m_listLikes;
    int m_likeListsOut = 0;
    // Without a list, presses accepted since the screen opened count on what it showed.
    ServerChanges::Moment m_opened = 0;
    std::uint64_t m_likesScreen = 0;
    fnd::NotificationCenter::Token m_likesWatch;
    // The comments of the list, without those the user posted: each of his is shown once, as
    // his own (on top, in his colour over the picture), whether the list holds it or not.
    VideoComments m_list;
    // Comments posted since the list was asked for, in the order posted.
    std::vector<PostedComment> m_posted;

    // The comment being posted, while its request is out, and the list's comment that may be it,
    // held back until the post is answered. Only a list answered after the post went out can
    // hold it: one answered before may hold an earlier comment alike, which stays.
    std::optional<PostedComment> m_sending;
    std::optional<VideoComments::Taken> m_heldForPost;
    bool m_listAnsweredDuringPost = false;
    std::shared_ptr<ui::Button> m_sendButton;
    std::shared_ptr<ui::GestureRecognizer> m_videoTap;
};
