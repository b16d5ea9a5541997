// What a host pays on the application road:
// - upload image scaling of a 4000 x 3000 camera photo, PNG encoding included;
// - one application photo sent through the app's upload request (scaled PNG, multipart form,
//   libcurl worker, JSON reply on the main loop) next to a bare libcurl MIME post of the same
//   bytes, both to the development server on loopback, and the same bytes through the app's HTTP
//   client alone (the app's own cost is the PNG encoding, which it does off the main thread);
// - the home tab with 1,000 platforms in each of its three lists, every list scrolled through;
// - one shot of the home tab against 100,000 banners and 100,000 platforms per list, beside the
//   same with the bundled replies.
#include "SignedInHost.h"
#include "account/VDDefaultsKeys.h"
#include "account/VDUserModel.h"
#include "app/AppDelegate.h"
#include "app/AppMain.h"
#include "MainThreadBench.h"
#include "platforms/VDMainViewController.h"
#include "platforms/VDUploadRequest.h"

#include "platform/foundation/ListReply.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/http/HttpClient.h"
#include "platform/outside/ImageLoader.h"
#include "platform/testing/AppHarness.h"
#include "platform/ui/Image.h"
#include "platform/ui/TableView.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// A camera-like picture: noise over a gradient, so PNG has real work to do.
std::shared_ptr<ui::Image> cameraPhoto(int w, int h, unsigned seed)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    std::mt19937 random(seed);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            const int noise = static_cast<int>(random() % 24);
            p[0] = static_cast<uint8_t>((x * 255 / w + noise) & 0xff);
            p[1] = static_cast<uint8_t>((y * 255 / h + noise) & 0xff);
            p[2] = static_cast<uint8_t>(((x + y) * 127 / (w + h) + noise) & 0xff);
            p[3] = 255;
        }
    }
    return ui::Image::fromRGBA(w, h, std::move(rgba));
}

void BM_UploadImageScaling4000x3000(benchmark::State& state)
{
    // A fresh photo for every pass: nothing cached from the pass before.
    unsigned seed = 1;
    size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto photo = cameraPhoto(4000, 3000, seed++);
        state.ResumeTiming();
        auto scaled = VDUploadRequest::uploadImageScaling(photo);
        auto png = scaled->pngData();
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["png_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_UploadImageScaling4000x3000)->Unit(benchmark::kMillisecond)->UseRealTime();

using bench::server;

const std::vector<uint8_t>& scaledPng()
{
    static const std::vector<uint8_t> png = VDUploadRequest::uploadImageScaling(cameraPhoto(4000, 3000, 7))->pngData();
    return png;
}

void signIn()
{
    auto user = std::make_shared<VDUserModel>();
    user->uid = "10086";
    AppDelegate::shared()->userModel = user;
}

void BM_PhotoUploadThroughTheApp(benchmark::State& state)
{
    server();
    signIn();
    auto& loop = fnd::RunLoop::main();
    auto picture = ui::Image::fromData(scaledPng());
    for (auto _ : state) {
        bool ok = false;
        // The picture encoded, as the app does off the main thread before the request, then sent.
        VDUploadRequest::uploadApplicationPhoto(
            ApplicationPhoto::IDCard, picture->pngData(), [&](const fnd::Value& reply) { ok = reply.is_object(); },
            [&](const http::Error&) { ok = false; });
        loop.settle(30);
        if (!ok)
            state.SkipWithError("upload failed");
    }
    state.counters["bytes"] = static_cast<double>(scaledPng().size());
}
BENCHMARK(BM_PhotoUploadThroughTheApp)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same bytes through the app's HTTP client alone (worker thread, JSON reply on the main
// loop), without the PNG encoding that the app does first.
void BM_PhotoUploadThroughTheClient(benchmark::State& state)
{
    server();
    auto& loop = fnd::RunLoop::main();
    const std::string url = fnd::Settings::shared().upload_host + "/upload/uploadIDCard";
    for (auto _ : state) {
        bool ok = false;
        http::FilePart part { "cardfile", "IDCardImg", "image/jpg", scaledPng(), {} };
        http::HttpClient::shared().postMultipart(
            url, { { "uid", "10086" } }, { std::move(part) }, [&](const fnd::Value& reply) { ok = reply.is_object(); },
            [&](const http::Error&) { ok = false; });
        loop.settle(30);
        if (!ok)
            state.SkipWithError("upload failed");
    }
}
BENCHMARK(BM_PhotoUploadThroughTheClient)->Unit(benchmark::kMillisecond)->UseRealTime();

// The part of the upload above that is not the transfer: the scaled picture encoded as PNG, as
// the app does (off the main thread) before it hands the bytes to the client.
void BM_ScaledPhotoPngEncoding(benchmark::State& state)
{
    auto picture = ui::Image::fromData(scaledPng());
    size_t bytes = 0;
    for (auto _ : state) {
        auto png = picture->pngData();
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ScaledPhotoPngEncoding)->Unit(benchmark::kMillisecond)->UseRealTime();

size_t collect(char* data, size_t size, size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

void BM_PhotoUploadBareCurlMime(benchmark::State& state)
{
    server();
    const std::string url = fnd::Settings::shared().upload_host + "/upload/uploadIDCard";
    const auto& png = scaledPng();
    for (auto _ : state) {
        CURL* easy = curl_easy_init();
        curl_mime* mime = curl_mime_init(easy);
        curl_mimepart* field = curl_mime_addpart(mime);
        curl_mime_name(field, "uid");
        curl_mime_data(field, "10086", CURL_ZERO_TERMINATED);
        curl_mimepart* file = curl_mime_addpart(mime);
        curl_mime_name(file, "cardfile");
        curl_mime_filename(file, "IDCardImg");
        curl_mime_type(file, "image/jpg");
        curl_mime_data(file, reinterpret_cast<const char*>(png.data()), png.size());
        std::string body;
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_MIMEPOST, mime);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
        curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
        if (curl_easy_perform(easy) != CURLE_OK)
            state.SkipWithError("upload failed");
        curl_mime_free(mime);
        curl_easy_cleanup(easy);
    }
}
BENCHMARK(BM_PhotoUploadBareCurlMime)->Unit(benchmark::kMillisecond)->UseRealTime();

// Launches the app and lets the splash run out: the home screen with its tabs, or null.
std::shared_ptr<VDMainViewController> launchToHome(vt::AppHarness& harness)
{
    harness.launch();
    auto& driver = harness.driver();
    driver.settle();
    driver.advance(3.5);
    driver.settle();
    auto home = std::dynamic_pointer_cast<VDMainViewController>(driver.top());
    return home && home->tabView() ? home : nullptr;
}

// The home tab of a host offered 3,000 platforms; every list is scrolled from top to bottom a
// screenful at a time, building the rows that come into view.
void BM_HomeTabThousandPlatformsPerListScrolled(benchmark::State& state)
{
    fnd::Value platforms = fnd::Value::array();
    const char* types[] = { "mobile", "pc", "game" };
    for (int i = 0; i < 3000; ++i)
        platforms.push_back({ { "platformId", std::to_string(i) }, { "type", types[i % 3] }, { "state", std::to_string(i % 4 - 1) },
                              { "imageUrl", "" }, { "plataName", "平台" + std::to_string(i) } });
    const fnd::Value reply = { { "errorcode", "00000:ok" }, { "perfected", "1" }, { "result", platforms } };
    int cells = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto options = signedInHostApp();
        vt::AppHarness harness(options);
        harness.server().setReplyJson("platform/getPlatform", reply);
        storeSignedInHost(options);
        state.ResumeTiming();

        auto home = launchToHome(harness);
        if (!home) {
            state.SkipWithError("the home tab was not built");
            break;
        }
        cells = 0;
        for (auto& page : home->tabView()->pages) {
            auto& list = page->tableView;
            page->canScroll = true;
            const double bottom = list->contentSize().height - list->bounds().height();
            for (double y = 0; y < bottom; y += list->bounds().height())
                list->setContentOffset({ 0, y });
            list->setContentOffset({ 0, bottom });
            cells += list->cellsCreated();
        }
        state.PauseTiming();
        harness.shutdown();
        state.ResumeTiming();
    }
    state.counters["cells_built"] = cells;
}
BENCHMARK(BM_HomeTabThousandPlatformsPerListScrolled)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// One shot of the home tab as a host first sees it, the launch included: against the bundled
// replies (the floor) and against replies of 100,000 banners and 100,000 platforms in each of the
// three lists (300,000 in all). The large replies start with the bundled records, so both passes
// fetch and decode the same pictures and the comparison is of the lists alone. The large replies
// are parsed, the screen built and drawn once per pass; a fresh app each time, so nothing is
// reused from a pass before. The two passes take turns, the floor first in one round and the
// large replies first in the next, so that neither always meets the machine as the other left it.
//
// Counters: floor_ms and large_ms (median pass), large_over_floor (the median over the rounds of
// the large pass over the floor's, which one slow round does not move as it moves a ratio of
// medians; the goal is that the large replies cost about what the normal ones do). parse_ms is a
// second floor: the pass over the longer reply's bytes (the 300,000 platforms, 14.6 MB) that the
// app makes before it can show the screen, which checks the text and finds its records
// (fnd::ListReply) without making values of them; large_over_floor_and_parse is the median over
// the rounds of the large pass over the sum of the two. tree_ms is what a parse of the same bytes
// into a whole value would take, for comparison.

// The records of a bundled reply ("platform/getBanner.json"), their picture addresses still
// naming the server as "{{host}}".
fnd::Value bundledRecords(const std::string& file)
{
    std::ifstream in(std::string(VARDLY_SOURCE_DIR) + "/devserver/data/" + file);
    fnd::Value reply = fnd::Value::parse(in, nullptr, false);
    return reply.is_object() && reply.contains("result") ? reply["result"] : fnd::Value::array();
}

// A reply whose first records are the bundled ones, pointed at the server of this pass.
void pointPicturesAt(fnd::Value& reply, const fnd::Value& bundled, const std::string& host)
{
    constexpr std::string_view placeholder = "{{host}}";
    for (std::size_t i = 0; i < bundled.size(); ++i) {
        std::string url = bundled[i].value("imageUrl", "");
        if (url.rfind(placeholder, 0) == 0)
            url = host + url.substr(placeholder.size());
        reply["result"][i]["imageUrl"] = url;
    }
}

double homeTabShotSeconds(fnd::Value* banners, fnd::Value* platforms, const std::string& picture)
{
    // No picture from a pass before: a first launch has none.
    outside::ImageLoader::shared().clearMemory();
    outside::ImageLoader::shared().clearDisk();
    const auto options = signedInHostApp();
    vt::AppHarness harness(options);
    if (banners) {
        pointPicturesAt(*banners, bundledRecords("platform/getBanner.json"), harness.server().url());
        harness.server().setReplyJson("platform/getBanner", *banners);
    }
    if (platforms) {
        pointPicturesAt(*platforms, bundledRecords("platform/getPlatform.json"), harness.server().url());
        harness.server().setReplyJson("platform/getPlatform", *platforms);
    }
    storeSignedInHost(options);
    const auto start = std::chrono::steady_clock::now();
    bool shot = launchToHome(harness) && harness.driver().screenshot(picture);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    harness.shutdown();
    return shot ? seconds : -1;
}

// A reply's bytes as the HTTP client receives them into a body.
std::string receivedBody(const fnd::Value& reply)
{
    const std::string text = reply.dump();
    std::string body;
    body.reserve(text.size() + fnd::ListReply::textSlack);
    body.append(text);
    return body;
}

void BM_HomeTabShotWith100kBannersAndPlatformsPerList(benchmark::State& state)
{
    // Game platforms are those of any other type: "g" keeps the reply of 300,000 under the 16 MB
    // a reply may have.
    const char* types[] = { "mobile", "pc", "g" };
    auto makeReplies = [&](int count) {
        fnd::Value banners = bundledRecords("platform/getBanner.json");
        fnd::Value platforms = bundledRecords("platform/getPlatform.json");
        for (int i = 0; i < count; ++i) {
            banners.push_back({ { "imageUrl", "" }, { "jumpUrl", "h5/banner1.html" }, { "title", "活动" + std::to_string(i) } });
            for (int list = 0; list < 3; ++list)
                platforms.push_back({ { "platformId", std::to_string(i * 3 + list) }, { "type", types[list] },
                                      { "state", std::to_string(i % 4 - 1) } });
        }
        return std::pair { fnd::Value { { "errorcode", "00000:ok" }, { "result", banners } },
                           fnd::Value { { "errorcode", "00000:ok" }, { "perfected", "1" }, { "result", platforms } } };
    };
    auto [banners, platforms] = makeReplies(100000);
    const std::string picture = (std::filesystem::temp_directory_path() / "vardly-home-shot.png").string();
    std::vector<double> floor, large, parse, tree, ratios, ratiosWithParse;
    for (auto _ : state) {
        double normal = 0, big = 0;
        if (floor.size() % 2 == 0) {
            normal = homeTabShotSeconds(nullptr, nullptr, picture);
            big = homeTabShotSeconds(&banners, &platforms, picture);
        } else {
            big = homeTabShotSeconds(&banners, &platforms, picture);
            normal = homeTabShotSeconds(nullptr, nullptr, picture);
        }
        if (normal < 0 || big < 0) {
            state.SkipWithError("the home tab was not shown");
            break;
        }
        floor.push_back(normal);
        large.push_back(big);
        state.SetIterationTime(big);

        // The same bytes the server sends, made anew so that nothing of them is cached, parsed
        // on a thread of its own as the app parses them on its pool: into memory of that
        // thread's heap, not into what this thread let go of a parse before. They are held as
        // the HTTP client holds a body, with the room past the end it keeps for the pass.
        bool parsed = false;
        std::thread([&, text = receivedBody(platforms)]() mutable {
            const auto start = std::chrono::steady_clock::now();
            auto reply = fnd::ListReply::parse(std::move(text), "result", "type");
            parse.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            parsed = reply && reply->size() >= 300000;
        }).join();
        std::thread([&, text = platforms.dump()] {
            const auto start = std::chrono::steady_clock::now();
            auto value = fnd::Value::parse(text, nullptr, false);
            tree.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            parsed = parsed && !value.is_discarded();
        }).join();
        if (!parsed) {
            state.SkipWithError("the reply did not parse");
            break;
        }
        ratios.push_back(big / normal);
        ratiosWithParse.push_back(big / (normal + parse.back()));
    }
    if (ratios.empty())
        return;
    state.counters["floor_ms"] = bench::median(floor) * 1000;
    state.counters["large_ms"] = bench::median(large) * 1000;
    state.counters["large_over_floor"] = bench::median(ratios);
    state.counters["parse_ms"] = bench::median(parse) * 1000;
    state.counters["large_over_floor_and_parse"] = bench::median(ratiosWithParse);
    state.counters["tree_ms"] = bench::median(tree) * 1000;
}
BENCHMARK(BM_HomeTabShotWith100kBannersAndPlatformsPerList)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}

BENCHMARK_MAIN();
