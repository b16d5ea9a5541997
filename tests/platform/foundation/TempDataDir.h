#pragma once

#include "platform/foundation/Settings.h"

#include <filesystem>
#include <random>
#include <string>

// A fresh data folder for one test, removed afterwards; the previous settings come back.
class TempDataDir {
public:
    TempDataDir()
        : m_saved(fnd::Settings::shared())
    {
        std::random_device random;
        m_path = std::filesystem::temp_directory_path()
            / ("vardly-test-" + std::to_string(random()) + "-" + std::to_string(random()));
        std::filesystem::create_directories(m_path);
        fnd::Settings::shared().data_dir = m_path.string();
    }
    ~TempDataDir()
    {
        fnd::Settings::shared() = m_saved;
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }
    TempDataDir(const TempDataDir&) = delete;
    TempDataDir& operator=(const TempDataDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path file(const std::string& name) const { return m_path / name; }

private:
    fnd::Settings m_saved;
    std::filesystem::path m_path;
};
