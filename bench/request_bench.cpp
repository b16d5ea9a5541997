// A signed GET through the request layer (network date included) next to bare libcurl GETs of
// the date and of the same URL, all against the development server on loopback; and how long
// the main thread stands still while requests run against a slow date server.
#include "MainThreadBench.h"
#include "net/KelHttpRequest.h"
#include "net/NetworkDate.h"
#include "net/RequestToken.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

const std::string path = "user/getVersion?uId=0&device=ios&phoneCode=bench";

using bench::server;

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

bool bareGet(const std::string& url, benchmark::State& state)
{
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, discard);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    CURLcode code = curl_easy_perform(easy);
    curl_easy_cleanup(easy);
    if (code != CURLE_OK)
        state.SkipWithError(curl_easy_strerror(code));
    return code == CURLE_OK;
}

void BM_BareCurlGet(benchmark::State& state)
{
    server();
    // Signed once: the same URL the request layer sends.
    std::string url = KelHttpRequest::queryUrl(path, requestToken(path));
    for (auto _ : state)
        bareGet(url, state);
}
BENCHMARK(BM_BareCurlGet)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The floor of a signed GET: a bare GET of the date server, then a bare GET of the API path.
void BM_BareDateThenGet(benchmark::State& state)
{
    server();
    std::string url = KelHttpRequest::queryUrl(path, requestToken(path));
    std::string date = NetworkDate::dateServerUrl();
    for (auto _ : state)
        if (bareGet(date, state))
            bareGet(url, state);
}
BENCHMARK(BM_BareDateThenGet)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The two above, taken in turns within one run so that the machine's drift between runs does
// not decide the comparison, the signed GET first in one round and the floor first in the next
// (whichever goes first meets the connections and caches as the other left them): the time of a
// signed GET through the request layer (the iteration time), the floor of bare libcurl GETs
// measured next to it, and the median over the rounds of the one over the other ("ratio"), which
// a few slow rounds on a busy machine do not move as they move a ratio of sums.
void BM_SignedGetAgainstFloor(benchmark::State& state)
{
    server();
    using Clock = std::chrono::steady_clock;
    auto& loop = fnd::RunLoop::main();
    std::string url = KelHttpRequest::queryUrl(path, requestToken(path));
    std::string date = NetworkDate::dateServerUrl();
    std::vector<double> signedTimes, floorTimes, ratios;
    for (auto _ : state) {
        auto signedGet = [&] {
            auto begin = Clock::now();
            bool done = false;
            KelHttpRequest::get(path, {}, [&](const fnd::Value& reply) { done = reply.is_object(); }, {});
            loop.settle(10);
            if (!done)
                state.SkipWithError("request failed");
            return std::chrono::duration<double>(Clock::now() - begin).count();
        };
        auto floorGet = [&] {
            auto begin = Clock::now();
            if (bareGet(date, state))
                bareGet(url, state);
            return std::chrono::duration<double>(Clock::now() - begin).count();
        };
        double signedTime = 0, floorTime = 0;
        if (signedTimes.size() % 2 == 0) {
            signedTime = signedGet();
            floorTime = floorGet();
        } else {
            floorTime = floorGet();
            signedTime = signedGet();
        }
        signedTimes.push_back(signedTime);
        floorTimes.push_back(floorTime);
        ratios.push_back(floorTime > 0 ? signedTime / floorTime : 0);
        state.SetIterationTime(signedTime);
    }
    state.counters["signed_median_us"] = bench::median(signedTimes) * 1e6;
    state.counters["floor_median_us"] = bench::median(floorTimes) * 1e6;
    state.counters["ratio"] = bench::median(ratios);
}
BENCHMARK(BM_SignedGetAgainstFloor)->Unit(benchmark::kMicrosecond)->UseManualTime();

// 100 requests against a date server that answers after 200 ms: the longest time the main
// thread could not run its loop (a call that did not return, a loop turn that did not end).
// "stall_ms" is what a user feels as a frozen screen; the request time is not the point here.
void BM_MainLoopStallWithSlowDateServer(benchmark::State& state)
{
    server();
    httplib::Server slow;
    slow.Get("/", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        res.set_header("Date", "Sun, 06 Nov 1994 16:30:00 GMT");
        res.set_content("", "text/html");
    });
    slow.new_task_queue = [] { return new httplib::ThreadPool(128); };
    int port = slow.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { slow.listen_after_bind(); });
    while (!slow.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    auto saved = fnd::Settings::shared().date_server;
    fnd::Settings::shared().date_server = "http://127.0.0.1:" + std::to_string(port) + "/";

    using Clock = std::chrono::steady_clock;
    auto& loop = fnd::RunLoop::main();
    double longest = 0;
    for (auto _ : state) {
        int answered = 0;
        for (int i = 0; i < 100; ++i) {
            auto begin = Clock::now();
            KelHttpRequest::get(path, {}, [&](const fnd::Value&) { ++answered; }, [&](const http::Error&) { ++answered; });
            longest = std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
        }
        auto deadline = Clock::now() + std::chrono::seconds(30);
        while (answered < 100 && Clock::now() < deadline) {
            auto begin = Clock::now();
            loop.runOnce();
            longest = std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        if (answered < 100)
            state.SkipWithError("requests did not finish");
    }
    state.counters["stall_ms"] = longest;
    fnd::Settings::shared().date_server = saved;
    slow.stop();
    thread.join();
}
BENCHMARK(BM_MainLoopStallWithSlowDateServer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}

BENCHMARK_MAIN();
