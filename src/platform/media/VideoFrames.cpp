#include "platform/media/VideoFrames.h"

#include "platform/foundation/PercentDecoding.h"
#include "platform/media/VideoCodecs.h"

namespace media {

std::string VideoFrames::localPath(const std::string& pathOrUrl)
{
    static const std::string scheme = "file://";
    if (pathOrUrl.compare(0, scheme.size(), scheme) == 0) {
        std::string rest = pathOrUrl.substr(scheme.size());
        // "file://localhost/path" and "file:///path" both name /path.
        if (rest.compare(0, 9, "localhost") == 0)
            rest.erase(0, 9);
        if (rest.empty() || rest[0] != '/')
            return "";
        return fnd::percentDecode(rest);
    }
    // Any other "scheme:" prefix is a URL we do not open.
    size_t colon = pathOrUrl.find(':');
    size_t slash = pathOrUrl.find('/');
    if (colon != std::string::npos && colon > 0 && (slash == std::string::npos || colon < slash))
        return "";
    return pathOrUrl;
}

std::shared_ptr<ui::Image> VideoFrames::firstFrame(const std::string& path)
{
    const std::string local = localPath(path);
    VideoCodecs* codecs = local.empty() ? nullptr : VideoCodecs::shared();
    if (!codecs)
        return nullptr;
    auto bytes = std::make_shared<FileByteSource>(local);
    if (!bytes->isOpen())
        return nullptr;
    auto reader = codecs->openFrames(bytes);
    RgbaPicture picture = reader ? reader->frameAt(0) : RgbaPicture {};
    if (picture.empty())
        return nullptr;
    return ui::Image::fromRGBA(picture.width, picture.height, std::move(picture.rgba));
}

double VideoFrames::duration(const std::string& pathOrUrl)
{
    const std::string local = localPath(pathOrUrl);
    VideoCodecs* codecs = local.empty() ? nullptr : VideoCodecs::shared();
    if (!codecs)
        return -1;
    FileByteSource bytes(local);
    if (!bytes.isOpen())
        return -1;
    VideoProbe probe = codecs->probe(bytes);
    return probe.opened ? probe.duration : -1;
}

}
