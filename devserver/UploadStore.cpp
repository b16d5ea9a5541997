#include "devserver/UploadStore.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

namespace devserver {

namespace {

bool isNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
}

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The extension the bytes call for; the declared type is a last resort because clients send
// PNG data declared as "image/jpg" and videos declared as "mp4".
std::string extensionFor(const std::string& bytes, const std::string& filename, const std::string& contentType)
{
    if (bytes.size() >= 8 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0)
        return "png";
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xff\xd8\xff") == 0)
        return "jpg";
    if (bytes.size() >= 12 && bytes.compare(4, 4, "ftyp") == 0) {
        const std::string brand = bytes.substr(8, 4);
        return brand == "qt  " ? "mov" : "mp4";
    }
    if (bytes.size() >= 6 && (bytes.compare(0, 6, "GIF87a") == 0 || bytes.compare(0, 6, "GIF89a") == 0))
        return "gif";

    // Only media extensions: a stored page or script would be served back from this origin.
    const size_t dot = filename.rfind('.');
    if (dot != std::string::npos) {
        const std::string ext = lower(filename.substr(dot + 1));
        for (const char* media : {"png", "jpg", "jpeg", "gif", "mp4", "mov", "m4v"})
            if (ext == media)
                return ext;
    }
    const std::string type = lower(contentType);
    if (type == "image/png")
        return "png";
    if (type == "image/jpeg" || type == "image/jpg")
        return "jpg";
    if (type == "video/mp4" || type == "mp4")
        return "mp4";
    if (type.rfind("text/plain", 0) == 0)
        return "txt";
    return "bin";
}

std::string stemFor(const std::string& filename)
{
    std::string base = filename;
    if (const size_t slash = base.find_last_of("/\\"); slash != std::string::npos)
        base.erase(0, slash + 1);
    if (const size_t dot = base.rfind('.'); dot != std::string::npos)
        base.erase(dot);
    std::string stem;
    for (char c : base)
        if (isNameChar(c) && stem.size() < 40)
            stem.push_back(c);
    return stem.empty() ? "file" : stem;
}

}

UploadStore::UploadStore(std::string folder) : folder_(std::move(folder))
{
    if (folder_.empty()) {
        std::string pattern = (fs::temp_directory_path() / "vardly-uploads-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (!mkdtemp(buffer.data()))
            throw std::runtime_error("cannot create an upload folder under " + fs::temp_directory_path().string());
        folder_ = buffer.data();
        ownsFolder_ = true;
    } else {
        fs::create_directories(folder_);
    }
}

UploadStore::~UploadStore()
{
    if (ownsFolder_) {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
}

std::string UploadStore::store(const std::string& bytes, const std::string& filename, const std::string& contentType)
{
    const std::string ext = extensionFor(bytes, filename, contentType);
    const std::string stem = stemFor(filename);
    std::lock_guard lock(mutex_);
    // A folder shared with an earlier run may hold the next number already.
    for (;;) {
        std::string name = std::to_string(next_++) + "-" + stem + "." + ext;
        const fs::path path = fs::path(folder_) / name;
        if (fs::exists(path))
            continue;
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out)
            throw std::runtime_error("cannot write " + path.string());
        return name;
    }
}

std::optional<std::string> UploadStore::pathOf(const std::string& name) const
{
    if (name.empty() || name.front() == '.' || name.size() > 120)
        return std::nullopt;
    if (!std::all_of(name.begin(), name.end(), [](char c) { return isNameChar(c) || c == '.'; }))
        return std::nullopt;
    const fs::path path = fs::path(folder_) / name;
    std::error_code error;
    if (!fs::is_regular_file(path, error))
        return std::nullopt;
    return path.string();
}

std::string UploadStore::contentTypeFor(const std::string& name)
{
    const size_t dot = name.rfind('.');
    const std::string ext = dot == std::string::npos ? "" : lower(name.substr(dot + 1));
    if (ext == "png")
        return "image/png";
    if (ext == "jpg" || ext == "jpeg")
        return "image/jpeg";
    if (ext == "gif")
        return "image/gif";
    if (ext == "mp4")
        return "video/mp4";
    if (ext == "mov")
        return "video/quicktime";
    if (ext == "m4v")
        return "video/x-m4v";
    if (ext == "html" || ext == "htm")
        return "text/html; charset=utf-8";
    if (ext == "json")
        return "application/json";
    if (ext == "txt")
        return "text/plain; charset=utf-8";
    if (ext == "css")
        return "text/css";
    if (ext == "js")
        return "application/javascript";
    return "application/octet-stream";
}

}
