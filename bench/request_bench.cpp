// A signed GET through the request layer (network date included) next to a bare libcurl GET of
// the same URL, both against the development server on loopback.
#include "devserver/DevServer.h"
#include "net/KelHttpRequest.h"
#include "net/NetworkDate.h"
#include "net/RequestToken.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <memory>
#include <stdexcept>

namespace {

const std::string path = "user/getVersion?uId=0&device=ios&phoneCode=bench";

devserver::DevServer& server()
{
    static auto instance = [] {
        auto s = std::make_unique<devserver::DevServer>();
        s->start();
        s->applyToSettings();
        return s;
    }();
    return *instance;
}

size_t discard(char*, size_t size, size_t count, void*)
{
    return size * count;
}

void BM_KelHttpRequestGet(benchmark::State& state)
{
    server();
    auto& loop = fnd::RunLoop::main();
    int failures = 0;
    for (auto _ : state) {
        bool done = false;
        KelHttpRequest::get(
            path, {}, [&](const fnd::Value& reply) { done = reply.is_object(); }, [&](const http::Error&) { ++failures; });
        loop.settle(10);
        if (!done)
            state.SkipWithError("request failed");
    }
    state.counters["failures"] = failures;
}
BENCHMARK(BM_KelHttpRequestGet)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_NetworkDate(benchmark::State& state)
{
    server();
    for (auto _ : state)
        benchmark::DoNotOptimize(NetworkDate::getInternetDateWithFormartString("yyyyMMdd"));
}
BENCHMARK(BM_NetworkDate)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_BareCurlGet(benchmark::State& state)
{
    server();
    // Signed once: the same URL the request layer sends.
    std::string url = KelHttpRequest::queryUrl(path, requestToken(path));
    for (auto _ : state) {
        CURL* easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, discard);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        CURLcode code = curl_easy_perform(easy);
        curl_easy_cleanup(easy);
        if (code != CURLE_OK)
            state.SkipWithError(curl_easy_strerror(code));
    }
}
BENCHMARK(BM_BareCurlGet)->Unit(benchmark::kMicrosecond)->UseRealTime();

}

BENCHMARK_MAIN();
