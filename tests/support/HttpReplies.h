#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/http/HttpClient.h"

#include <optional>

// What came back from requests: how many callbacks of each kind, the last value or error, and
// whether every callback ran on the main thread.
struct HttpReplies {
    int successes = 0;
    int failures = 0;
    bool allOnMain = true;
    fnd::Value value;
    std::optional<http::Error> error;

    http::Success success()
    {
        return [this](const fnd::Value& v) {
            ++successes;
            allOnMain = allOnMain && fnd::RunLoop::main().isMainThread();
            value = v;
        };
    }
    http::Failure failure()
    {
        return [this](const http::Error& e) {
            ++failures;
            allOnMain = allOnMain && fnd::RunLoop::main().isMainThread();
            error = e;
        };
    }
};
