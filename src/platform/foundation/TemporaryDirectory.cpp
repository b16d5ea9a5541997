#include "platform/foundation/TemporaryDirectory.h"

#include "platform/foundation/Settings.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace fnd {

std::string temporaryDirectory()
{
    fs::path folder = fs::path(Settings::shared().data_dir) / "tmp";
    std::error_code error;
    fs::create_directories(folder, error);
    return folder.string();
}

uint64_t folderSize(const std::string& path)
{
    uint64_t total = 0;
    std::error_code error;
    // Links are not followed: a link's target is not ours to count.
    for (auto it = fs::recursive_directory_iterator(path, fs::directory_options::skip_permission_denied, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        std::error_code fileError;
        if (it->is_regular_file(fileError) && !it->is_symlink(fileError)) {
            auto size = it->file_size(fileError);
            if (!fileError)
                total += size;
        }
    }
    return total;
}

void emptyFolder(const std::string& path)
{
    std::error_code error;
    std::vector<fs::path> entries;
    for (auto it = fs::directory_iterator(path, error); !error && it != fs::directory_iterator(); it.increment(error))
        entries.push_back(it->path());
    for (const auto& entry : entries) {
        std::error_code removeError;
        fs::remove_all(entry, removeError);
    }
}

}
