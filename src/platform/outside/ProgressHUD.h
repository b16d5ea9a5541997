#pragma once

#include "platform/foundation/Timer.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {
class ActivityIndicatorView;
class Label;
}

namespace outside {

// Progress overlays. Two kinds:
// - the blocking spinner (showHUDAddedTo / hideHUDForView): a transparent overlay as big as the
//   view it covers, with a spinner in the middle, that takes every touch so nothing under it
//   reacts while a request runs;
// - a message (success, failure, information, loading) in a box on the key window. There is one
//   message at a time: a new one replaces the one showing. Success, failure and information
//   messages hide themselves after a delay on the run loop's clock that grows with the text;
//   a loading message stays until dismiss().
class ProgressHUD : public ui::View {
public:
    enum class Kind { Blocking, Success, Failure, Info, Loading };

    const char* className() const override { return "ProgressHUD"; }
    Kind kind() const { return m_kind; }
    const std::string& text() const { return m_text; }

    static std::shared_ptr<ProgressHUD> showHUDAddedTo(const std::shared_ptr<ui::View>& view, bool animated = true);
    // Hides the newest blocking spinner on `view`; false when there was none.
    static bool hideHUDForView(ui::View& view, bool animated = true);
    static std::shared_ptr<ProgressHUD> HUDForView(const ui::View& view);

    static void showSuccess(const std::string& text);
    static void showFailure(const std::string& text);
    static void showInfo(const std::string& text);
    static void showLoading(const std::string& text = "");
    // Hides the message showing now, if any.
    static void dismiss();

    // What shows now, for tests and the screen printer.
    static std::shared_ptr<ProgressHUD> currentMessage();
    static std::vector<std::shared_ptr<ProgressHUD>> blockingHUDs();
    // How long a message of `text` stays: 1.5 s, plus 0.06 s a character beyond the first few,
    // at most 5 s.
    static double displayDuration(const std::string& text);
    // Drops every overlay (between tests).
    static void reset();

    void touchesBegan(const std::vector<ui::Touch>&) override { }
    void touchesMoved(const std::vector<ui::Touch>&) override { }
    void touchesEnded(const std::vector<ui::Touch>&) override { }
    void touchesCancelled(const std::vector<ui::Touch>&) override { }
    void layoutSubviews() override;

    ProgressHUD(Kind kind, std::string text);
    ~ProgressHUD() override;

private:
    static void showMessage(Kind kind, const std::string& text);

    Kind m_kind;
    std::string m_text;
    std::shared_ptr<ui::View> m_box;
    std::shared_ptr<ui::Label> m_label;
    std::shared_ptr<ui::ActivityIndicatorView> m_spinner;
    std::shared_ptr<fnd::Timer> m_hideTimer;
};

}
