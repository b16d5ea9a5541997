#pragma once

#include "common/ServerChanges.h"

#include "platform/foundation/Value.h"
#include "platform/http/HttpClient.h"

#include <functional>
#include <memory>
#include <string>

namespace outside {
class ProgressHUD;
}

// A request that changes something on the server: an application, a withdrawal, a password, the
// profile or avatar, a card, a comment, an upload. There is one at a time in the whole app. While
// it is out the blocking spinner covers the whole window (the navigation bar with its back control
// and the tab bar included) and the swipe back is refused, so the host can neither leave the
// screen that sent it nor reach another screen that could send the same thing again. The cover
// lifts once the reply (or the failure, a time-out included) has been handled.
//
// The screen that sent a step is held until its reply has been handled, so an accepted change is
// never dropped: its effects on the rest of the app happen and its message shows, whatever became
// of the screen meanwhile.
//
// An action names what it alters on the server. Each accepted step ("00000:ok") is a change to
// that data, handled as its reply is handled: a read of it that went out before then is dropped
// when it comes (`FreshRead`).
class ServerAction : public std::enable_shared_from_this<ServerAction> {
public:
    // Covers the window and returns the action; nullptr while another action is out (nothing is
    // to be sent then). `alters`: what an accepted step changes of what the app reads back.
    static std::shared_ptr<ServerAction> begin(ServerData alters = ServerData::None);
    static bool isRunning();
    // Forgets the action out, if any (the app is being torn down).
    static void reset();

    ServerAction(const ServerAction&) = delete;
    ServerAction& operator=(const ServerAction&) = delete;

    // A signed GET of `path` as a step of this action. The action ends once the step's reply or
    // failure has been handled (and the work that handling posted has run), unless the handler
    // sent a further step.
    void get(const std::string& path, http::Success replied, http::Failure failed);
    // The same for any other request (a multipart upload): `send` hands the two callbacks it is
    // given to the client.
    using Sender = std::function<void(http::Success, http::Failure)>;
    void send(const Sender& sender, http::Success replied, http::Failure failed);

    // Steps whose handlers are members of `screen`; the screen is kept until the step is handled.
    template<class T>
    void get(const std::string& path, const std::shared_ptr<T>& screen, void (T::*replied)(const fnd::Value&),
             void (T::*failed)())
    {
        get(path, [screen, replied](const fnd::Value& reply) { ((*screen).*replied)(reply); },
            [screen, failed](const http::Error&) { ((*screen).*failed)(); });
    }
    template<class T>
    void send(const Sender& sender, const std::shared_ptr<T>& screen, void (T::*replied)(const fnd::Value&),
              void (T::*failed)())
    {
        send(sender, [screen, replied](const fnd::Value& reply) { ((*screen).*replied)(reply); },
             [screen, failed](const http::Error&) { ((*screen).*failed)(); });
    }

    // Keeps the action out across work that is no request (a video export): the action ends
    // when the returned call runs, unless a step was sent before it.
    std::function<void()> hold();
    // Ends an action that sent nothing (the work before its first request failed).
    void end();

private:
    ServerAction() = default;
    void stepDone();

    ServerData m_alters = ServerData::None;
    int m_steps = 0;
    bool m_ended = false;
    std::shared_ptr<outside::ProgressHUD> m_cover;
};
