#pragma once

#include "player/danmaku/DanmakuBaseModel.h"
#include "player/danmaku/DanmakuConfiguration.h"
#include "player/danmaku/DanmakuDelegate.h"
#include "player/danmaku/DanmakuFactory.h"
#include "player/danmaku/DanmakuList.h"

#include <memory>
#include <string>
#include <vector>

namespace danmakutest {

// The settings the video view plays with, with a fixed duration.
inline DanmakuConfiguration playerConfiguration(double duration = 5)
{
    return DanmakuConfiguration::overVideo(duration);
}

// A comment of `characters` characters (10 points each with the fixed-width measurer).
inline std::shared_ptr<DanmakuBaseModel> comment(unsigned type, float time, int characters,
                                                 const DanmakuConfiguration& configuration, bool own = false)
{
    auto model = DanmakuFactory::createDanmakuWithDanmakuType(type, configuration);
    model->time = time;
    model->text = std::make_shared<const std::string>(std::string(static_cast<size_t>(characters), 'x'));
    model->textSize = static_cast<float>(configuration.fontSize);
    model->colorComponents = { 255, 255, 255 };
    model->isSelfID = own;
    return model;
}

// A player whose clock the test sets; it never buffers.
class ClockPlayer : public DanmakuDelegate {
public:
    float playTime = 0;
    float danmakuViewGetPlayTime(DanmakuView&) override { return playTime; }
    bool danmakuViewIsBuffering(DanmakuView&) override { return false; }
};

inline std::shared_ptr<const DanmakuList> listOf(std::vector<std::shared_ptr<DanmakuBaseModel>> models)
{
    return std::make_shared<const DanmakuList>(std::move(models));
}

}
