#pragma once

#include <memory>
#include <string>

// One raw comment as it comes from the server: the attribute string "p"
// ("time-ms,type,size,colour,id") and the text "m". Both strings are shared, never copied.
class DanmakuSource {
public:
    std::shared_ptr<const std::string> p;
    std::shared_ptr<const std::string> m;

    static std::shared_ptr<DanmakuSource> createWithP(std::shared_ptr<const std::string> p,
                                                      std::shared_ptr<const std::string> m);
    static std::shared_ptr<DanmakuSource> createWithP(std::string p, std::string m);
};
