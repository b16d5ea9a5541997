#pragma once

#include "Drawing.h"

#include <filesystem>
#include <string>

namespace pictures {

// Writes pictures into the resources folder and counts what could not be written.
class PictureWriter {
public:
    explicit PictureWriter(std::filesystem::path folder);

    // `name`.png
    void png(const std::string& name, const Canvas& canvas);
    // `file` as given, flattened onto white (JPEG has no alpha).
    void jpeg(const std::string& file, const Canvas& canvas, int quality = 88);

    int failures() const { return m_failures; }

private:
    std::filesystem::path m_folder;
    int m_failures = 0;
};

// Each family of pictures draws and writes its own.
void writeShellPictures(PictureWriter& out);
void writeApplicationPictures(PictureWriter& out);
void writeActivityPictures(PictureWriter& out);
void writePersonalPictures(PictureWriter& out);
void writeWalletPictures(PictureWriter& out);
// Not bundle pictures: the development server's sample platform logos (devserver/data/img).
void writeSampleLogos(PictureWriter& out);

}
