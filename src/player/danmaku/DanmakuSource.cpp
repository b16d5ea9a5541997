#include "player/danmaku/DanmakuSource.h"

std::shared_ptr<DanmakuSource> DanmakuSource::createWithP(std::shared_ptr<const std::string> p,
                                                          std::shared_ptr<const std::string> m)
{
    auto source = std::make_shared<DanmakuSource>();
    source->p = std::move(p);
    source->m = std::move(m);
    return source;
}

std::shared_ptr<DanmakuSource> DanmakuSource::createWithP(std::string p, std::string m)
{
    return createWithP(std::make_shared<const std::string>(std::move(p)),
                       std::make_shared<const std::string>(std::move(m)));
}
