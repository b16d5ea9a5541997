#pragma once

#include "common/VDNoNetworkView.h"
#include "net/KelHttpRequest.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/TextField.h"

#include <any>
#include <memory>
#include <string>

// How the wallet's screens send their requests and hear their fields.
class WalletRequest {
public:
    // GET of `path` (its query escaped as it is to be signed). The reply reaches the screen even
    // when the host has left it meanwhile: money outcomes are always told. The client answers
    // exactly once, so the screen is held no longer than one request.
    template<class T>
    static void get(const std::string& path, const std::shared_ptr<T>& screen, void (T::*replied)(const fnd::Value&),
                    void (T::*failed)())
    {
        KelHttpRequest::get(
            path, fnd::Value(), [screen, replied](const fnd::Value& reply) { ((*screen).*replied)(reply); },
            [screen, failed](const http::Error&) { ((*screen).*failed)(); });
    }

    // GET of `path` for what a screen shows: the answer is dropped once the screen is gone.
    // `replied(screen, reply)` hears the reply, `failed(screen)` a failed request.
    template<class T, class Replied, class Failed>
    static void getWhileShown(const std::string& path, const std::shared_ptr<T>& screen, Replied replied, Failed failed)
    {
        std::weak_ptr<T> weak = screen;
        KelHttpRequest::get(
            path, fnd::Value(),
            [weak, replied](const fnd::Value& reply) {
                if (auto target = weak.lock())
                    replied(*target, reply);
            },
            [weak, failed](const http::Error&) {
                if (auto target = weak.lock())
                    failed(*target);
            });
    }

    // Puts the shared no-network view on the screen with `reload` as the only target of its
    // button.
    template<class T>
    static void showNoNetwork(const std::shared_ptr<T>& screen, void (T::*reload)(ui::Control&))
    {
        VDNoNetworkView::shareNoNetWorkView()->showIn(screen->view(), screen, reload);
    }

    // Runs `changed` with each text field of the app whose text the user changed, while the
    // screen lives; the screen keeps the token and stops hearing when it goes.
    template<class T>
    static fnd::NotificationCenter::Token observeTextFields(const std::shared_ptr<T>& screen,
                                                            void (T::*changed)(ui::TextField&))
    {
        std::weak_ptr<T> weak = screen;
        return fnd::NotificationCenter::defaultCenter().addObserver(ui::TextField::textDidChangeNotification,
            [weak, changed](const fnd::Notification& note) {
                auto* const* field = std::any_cast<ui::TextField*>(&note.object);
                if (!field || !*field)
                    return;
                if (auto target = weak.lock())
                    ((*target).*changed)(**field);
            });
    }
};
