#pragma once

#include <string>

// Where the screens that export a video before its upload write it.
class ExportedVideoFile {
public:
    // "Documents" of the app's data folder.
    static std::string documentsDirectory();
    // A new path "<documents>/output-<yyyy-MM-dd-HH:mm:ss>-<random>.mp4" that no file has: two
    // exports within one second never write into the same file.
    static std::string uniquePath();
};
