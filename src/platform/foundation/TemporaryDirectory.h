#pragma once

#include <cstdint>
#include <string>

namespace fnd {

// The app's folder for temporary files, "tmp" under the data folder; made on first use.
std::string temporaryDirectory();

// Bytes of the regular files under `path`, sub-folders included; 0 when there is no such folder.
uint64_t folderSize(const std::string& path);

// Removes everything inside `path` and keeps the folder itself.
void emptyFolder(const std::string& path);

}
