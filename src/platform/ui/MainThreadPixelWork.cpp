#include "platform/ui/MainThreadPixelWork.h"

#include "platform/foundation/RunLoop.h"

#include <atomic>

namespace ui {

namespace {

std::atomic<uint64_t> counted { 0 };

}

void MainThreadPixelWork::note()
{
    if (fnd::RunLoop::main().isMainThread())
        ++counted;
}

uint64_t MainThreadPixelWork::count()
{
    return counted.load();
}

}
