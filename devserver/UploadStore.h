#pragma once

#include <mutex>
#include <optional>
#include <string>

namespace devserver {

// Keeps uploaded files in one folder under names of its own making: the client's file name
// never becomes a path, only a hint for a readable stem.
class UploadStore {
public:
    // folder "" = a fresh temporary folder, removed again with the store.
    explicit UploadStore(std::string folder);
    ~UploadStore();
    UploadStore(const UploadStore&) = delete;
    UploadStore& operator=(const UploadStore&) = delete;

    const std::string& folder() const { return folder_; }

    // Writes the bytes and returns the stored name ("3-IDCardImg.png"). Throws when the file
    // cannot be written.
    std::string store(const std::string& bytes, const std::string& filename, const std::string& contentType);
    // The full path of a stored name, or nullopt for a name this store cannot have made or that
    // is not there.
    std::optional<std::string> pathOf(const std::string& name) const;

    // The content type a file is served with, by its extension.
    static std::string contentTypeFor(const std::string& name);

private:
    std::string folder_;
    bool ownsFolder_ = false;
    mutable std::mutex mutex_;
    unsigned long next_ = 1;
};

}
