#include "common/ServerAction.h"

#include "net/KelHttpRequest.h"
#include "net/ReplyEnvelope.h"

#include "platform/foundation/RunLoop.h"
#include "platform/outside/ProgressHUD.h"
#include "platform/ui/Window.h"

namespace {

// The action out now. Kept here, not by its callbacks, so the cover cannot outlive its end nor
// go with a callback the HTTP worker lets go of.
std::shared_ptr<ServerAction>& current()
{
    static std::shared_ptr<ServerAction> running;
    return running;
}

}

std::shared_ptr<ServerAction> ServerAction::begin(ServerData alters)
{
    if (current())
        return nullptr;
    std::shared_ptr<ServerAction> action(new ServerAction());
    action->m_alters = alters;
    if (auto window = ui::Window::keyWindowShared())
        action->m_cover = outside::ProgressHUD::showHUDAddedTo(window, true);
    current() = action;
    return action;
}

bool ServerAction::isRunning()
{
    return current() != nullptr;
}

void ServerAction::reset()
{
    if (auto action = current())
        action->end();
}

void ServerAction::get(const std::string& path, http::Success replied, http::Failure failed)
{
    send([path](http::Success success, http::Failure failure) { KelHttpRequest::get(path, fnd::Value(), std::move(success), std::move(failure)); },
         std::move(replied), std::move(failed));
}

void ServerAction::send(const Sender& sender, http::Success replied, http::Failure failed)
{
    if (m_ended)
        return;
    ++m_steps;
    // The client answers exactly once, through one of the two.
    auto self = shared_from_this();
    sender(
        [self, replied = std::move(replied)](const fnd::Value& reply) {
            // The change counts from here: a read the handler sends is of the state after it.
            if (ReplyEnvelope::isOk(reply))
                ServerChanges::handled(self->m_alters);
            if (replied)
                replied(reply);
            self->stepDone();
        },
        [self, failed = std::move(failed)](const http::Error& error) {
            if (failed)
                failed(error);
            self->stepDone();
        });
}

std::function<void()> ServerAction::hold()
{
    ++m_steps;
    auto self = shared_from_this();
    auto done = std::make_shared<bool>(false);
    return [self, done] {
        if (*done)
            return;
        *done = true;
        self->stepDone();
    };
}

void ServerAction::stepDone()
{
    if (--m_steps > 0)
        return;
    // What the handler posted (a message shown on the next turn) runs first, still covered.
    fnd::RunLoop::main().post([self = shared_from_this()] {
        if (self->m_steps == 0)
            self->end();
    });
}

void ServerAction::end()
{
    if (m_ended)
        return;
    m_ended = true;
    if (m_cover) {
        m_cover->removeFromSuperview();
        m_cover.reset();
    }
    if (current().get() == this)
        current().reset();
}
