// Draws the app's bundle pictures into the resources folder given as the first argument, and,
// when a second folder is given, the development server's sample platform logos into it.
// Every picture is vector-drawn here, so changing a colour or a line means editing the file of
// its family and running this again rather than touching the PNG/JPEG files by hand.

#include "PictureWriter.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s <resources-folder> [<devserver-images-folder>]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "cannot create %s: %s\n", folder.c_str(), error.message().c_str());
        return 1;
    }

    pictures::PictureWriter out(folder);
    pictures::writeShellPictures(out);
    pictures::writeApplicationPictures(out);
    pictures::writeActivityPictures(out);
    pictures::writePersonalPictures(out);
    pictures::writeWalletPictures(out);
    int failures = out.failures();
    if (argc == 3) {
        pictures::PictureWriter samples(argv[2]);
        pictures::writeSampleLogos(samples);
        failures += samples.failures();
    }
    return failures == 0 ? 0 : 1;
}
