#include "player/danmaku/DanmakuBaseModel.h"
#include "player/danmaku/DanmakuConfiguration.h"
#include "player/danmaku/DanmakuList.h"
#include "player/danmaku/DanmakuMemory.h"
#include "player/danmaku/DanmakuSource.h"
#include "player/danmaku/DanmakuTimeSort.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Small blocks come from the heap and large ones are mapped on their own; either is aligned for
// any type, writable to its last byte, and given back whole.
TEST(DanmakuMemory, SmallAndLargeBlocksAreUsableAndGivenBack)
{
    for (std::size_t bytes : { std::size_t(1), std::size_t(100000), std::size_t(2) << 20, (std::size_t(5) << 20) + 3 }) {
        const std::size_t mappedBefore = DanmakuMemory::bytesMapped();
        auto* memory = static_cast<unsigned char*>(DanmakuMemory::allocate(bytes));
        ASSERT_TRUE(memory) << bytes;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(memory) % alignof(std::max_align_t), 0u) << bytes;
        std::memset(memory, 0xA5, bytes);
        EXPECT_EQ(memory[bytes - 1], 0xA5) << bytes;
        if (bytes >= (std::size_t(2) << 20)) {
            EXPECT_GE(DanmakuMemory::bytesMapped(), mappedBefore + bytes) << bytes;
        }
        DanmakuMemory::release(memory, bytes);
        EXPECT_EQ(DanmakuMemory::bytesMapped(), mappedBefore) << bytes;
    }
}

TEST(DanmakuTimeSort, KeysGiveBackTheirTimeAndOrderByItStably)
{
    for (float time : { -3.5f, -0.0f, 0.0f, 0.001f, 2.5005f, 1e9f })
        EXPECT_EQ(DanmakuTimeSort::time(DanmakuTimeSort::key(time, 7)), time) << time;
    DanmakuTimeSort::Keys keys;
    const float times[] = { 2, -1, 2, 0, -1, 5 };
    for (std::uint32_t i = 0; i < 6; ++i)
        keys.push_back(DanmakuTimeSort::key(times[i], i));
    DanmakuTimeSort::sort(keys);
    std::vector<std::uint32_t> order;
    for (auto key : keys)
        order.push_back(DanmakuTimeSort::low(key));
    EXPECT_EQ(order, (std::vector<std::uint32_t> { 1, 4, 3, 0, 2, 5 }));
}

// A list long enough for its arrays to be mapped: every comment's key says what its model says,
// whatever its kind, and a model taken from the list outlives it.
TEST(DanmakuList, LongListsKeysMatchTheirModels)
{
    auto configuration = DanmakuConfiguration::overVideo(5);
    std::vector<std::shared_ptr<DanmakuSource>> sources;
    const int count = 40000;
    for (int i = 0; i < count; ++i)
        sources.push_back(DanmakuSource::createWithP(std::to_string((i * 7919) % 60000) + "," + std::to_string(i % 5) + ",0,ffffff,1",
                                                     "评论" + std::to_string(i)));
    auto list = DanmakuList::prepare(sources, configuration);
    ASSERT_EQ(list->size(), std::size_t(count));
    for (std::size_t i = 0; i < list->size(); ++i) {
        const auto& model = *(*list)[i];
        const auto& key = list->keys()[i];
        ASSERT_EQ(key.time, model.time) << i;
        ASSERT_EQ(key.isScrolling, model.danmakuType == 0) << i;
        ASSERT_FALSE(key.isSelf) << i;
        const int record = std::stoi(model.text->substr(std::string("评论").size()));
        ASSERT_EQ(model.danmakuType, static_cast<unsigned>(record % 5 % 3)) << i;
    }
    auto kept = (*list)[count / 2];
    const std::string text = *kept->text;
    list.reset();
    EXPECT_EQ(*kept->text, text);
}
