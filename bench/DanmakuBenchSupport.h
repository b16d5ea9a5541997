#pragma once

// What the bullet-comment benchmarks share: the records they prepare, the heap they count and the
// way they report spreads.

#include "Measure.h"
#include "player/danmaku/DanmakuConfiguration.h"
#include "player/danmaku/DanmakuSource.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

// The middle of the video view's range of comment durations.
DanmakuConfiguration playerConfiguration();
// Comment texts as people write them: short, Chinese, often repeated.
std::string randomText(std::mt19937& random);
// `count` records spread evenly over count / density seconds, 80 % scrolling; made anew on each
// call. Another `variant` gives other records of the same kind.
std::vector<std::shared_ptr<DanmakuSource>> makeSources(long count, long density, unsigned variant = 0);
// The records of makeSources(count, density), made once and kept.
const std::vector<std::shared_ptr<DanmakuSource>>& sourcesFor(long count, long density);
// The median and the 99th percentile of the samples.
void reportSpread(benchmark::State& state, const char* name, std::vector<double> samples);
// The heap in use and what long lists map on their own.
long long bytesInUse();
// The heap's highest use since the last reset, and the mapped lists now.
long long peakBytesInUse();
void resetPeakBytesInUse();
// Waits until a dropped list has been freed (long lists are freed on the global queue), so that
// freeing one round's list does not fall into the next round's time.
void awaitFreed(long long before);
