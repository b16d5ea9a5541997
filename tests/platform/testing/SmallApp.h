#pragma once

#include "platform/foundation/Timer.h"
#include "platform/testing/AppHarness.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <memory>
#include <string>

namespace smallapp {

// A small app: a paged guide with dots under a cover that goes away after a second, a name
// field that refuses digits, a button that pushes a second screen and one that shows an alert.
class GuideScreen : public ui::ViewController, public ui::ScrollViewDelegate, public ui::TextFieldDelegate {
public:
    const char* className() const override { return "GuideScreen"; }

    std::shared_ptr<ui::ScrollView> pager;
    std::shared_ptr<ui::PageControl> dots;
    std::shared_ptr<ui::ImageView> cover;
    std::shared_ptr<ui::TextField> nameTF;
    std::shared_ptr<fnd::Timer> coverTimer;
    int goTaps = 0;
    int edits = 0;
    int alertAnswer = -1;

    void viewDidLoad() override
    {
        auto& root = *view();
        pager = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, 375, 667));
        pager->pagingEnabled = true;
        pager->setContentSize({ 3 * 375, 667 });
        pager->delegate = std::dynamic_pointer_cast<ui::ScrollViewDelegate>(shared_from_this());
        for (int i = 0; i < 3; ++i) {
            auto page = std::make_shared<ui::Label>(ui::Rect(i * 375.0, 300, 375, 40));
            page->setText("page " + std::to_string(i + 1));
            pager->addSubview(page);
        }
        root.addSubview(pager);

        auto go = std::make_shared<ui::Button>(ui::Rect(20, 100, 100, 40));
        go->setTitle("Go");
        go->addAction([this](ui::Control&) { ++goTaps; }, ui::ControlEvent::TouchUpInside);
        root.addSubview(go);

        auto push = std::make_shared<ui::Button>(ui::Rect(140, 100, 100, 40));
        push->setTitle("Next");
        push->addAction([this](ui::Control&) {
            auto next = std::make_shared<ui::ViewController>();
            next->setTitle("Second");
            navigationController()->pushViewController(next, true);
        }, ui::ControlEvent::TouchUpInside);
        root.addSubview(push);

        auto ask = std::make_shared<ui::Button>(ui::Rect(260, 100, 100, 40));
        ask->setTitle("Ask");
        ask->addAction([this](ui::Control&) {
            auto alert = std::make_shared<ui::AlertView>("提示", "Sure?", std::weak_ptr<ui::AlertViewDelegate>(), "No",
                                                         std::vector<std::string> { "Yes" });
            alert->onClick = [this](ui::AlertView&, int index) { alertAnswer = index; };
            alert->show();
        }, ui::ControlEvent::TouchUpInside);
        root.addSubview(ask);

        nameTF = std::make_shared<ui::TextField>(ui::Rect(20, 160, 200, 30));
        nameTF->setPlaceholder("name");
        nameTF->setAccessibilityIdentifier("nameTF");
        nameTF->delegate = std::dynamic_pointer_cast<ui::TextFieldDelegate>(shared_from_this());
        nameTF->addAction([this](ui::Control&) { ++edits; }, ui::ControlEvent::EditingChanged);
        root.addSubview(nameTF);

        dots = std::make_shared<ui::PageControl>(ui::Rect(147, 600, 80, 30));
        dots->setNumberOfPages(3);
        root.addSubview(dots);

        cover = std::make_shared<ui::ImageView>(ui::Rect(0, 0, 375, 667));
        cover->setUserInteractionEnabled(true);
        cover->setAccessibilityIdentifier("cover");
        root.addSubview(cover);
        std::weak_ptr<ui::ImageView> weakCover = cover;
        coverTimer = fnd::Timer::scheduled(1.0, false, [weakCover](fnd::Timer&) {
            if (auto c = weakCover.lock())
                c->removeFromSuperview();
        });
    }

    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override
    {
        dots->setCurrentPage(static_cast<int>(scrollView.contentOffset().x / 375));
    }

    bool shouldChangeCharactersInRange(ui::TextField&, ui::TextRange, const std::string& text) override
    {
        return text.find_first_of("0123456789") == std::string::npos;
    }
};

struct SmallApp {
    static inline std::shared_ptr<ui::Window> window;
    static inline std::weak_ptr<GuideScreen> guide;

    static void launch()
    {
        window = std::make_shared<ui::Window>(ui::Rect(0, 0, 375, 667));
        auto screen = std::make_shared<GuideScreen>();
        guide = screen;
        auto nav = std::make_shared<ui::NavigationController>(screen);
        window->makeKeyAndVisible();
        window->setRootViewController(nav);
        nav->adoptStack();
    }
    static void shutdown()
    {
        if (window)
            window->setRootViewController(nullptr);
        window.reset();
    }
};

inline vt::AppHarness::Options smallApp()
{
    vt::AppHarness::Options options;
    options.launch = SmallApp::launch;
    options.shutdown = SmallApp::shutdown;
    return options;
}

}
