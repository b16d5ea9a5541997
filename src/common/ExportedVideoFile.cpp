#include "common/ExportedVideoFile.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Settings.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <random>

namespace fs = std::filesystem;

std::string ExportedVideoFile::documentsDirectory()
{
    return (fs::path(fnd::Settings::shared().data_dir) / "Documents").string();
}

std::string ExportedVideoFile::uniquePath()
{
    fnd::DateFormatter formatter("yyyy-MM-dd-HH:mm:ss");
    const std::string stamp = formatter.format(fnd::DateFormatter::wallNow());
    static std::mutex mutex;
    static std::mt19937_64 random { std::random_device {}() };
    static const char digits[] = "0123456789abcdef";
    for (;;) {
        uint64_t bits;
        {
            std::lock_guard lock(mutex);
            bits = random();
        }
        std::string suffix;
        for (int i = 0; i < 8; ++i, bits >>= 4)
            suffix += digits[bits & 15];
        fs::path path = fs::path(documentsDirectory()) / ("output-" + stamp + "-" + suffix + ".mp4");
        // Not even a link may stand under the name: the export makes the file new or fails.
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(path, ec)))
            return path.string();
    }
}
