#include "support/ProcessMemory.h"

#include <fstream>
#include <string>

namespace vt {

long statusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    const std::string name(field);
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(name, 0) == 0)
            return std::stol(line.substr(name.size()));
    return -1;
}

void resetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

long sanitizerShadowKb(size_t bytes)
{
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long>(bytes / 8 / 1024);
#else
    (void)bytes;
    return 0;
#endif
}

}
