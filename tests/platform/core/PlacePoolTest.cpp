// Place pools, and the engine objects that live in them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/memory/PlacePool.h"
#include "platform/core/objects/SceneObject.h"

namespace platform::test {
namespace {

uintptr_t Address(const void* p) {
    return reinterpret_cast<uintptr_t>(p);
}

TEST(PlacePoolTest, PlacesComeSideBySideLowestFirstAndBlocksDouble) {
    PlacePool pool(40, 16, 4);  // places of 48 bytes, 4 in the first block, then 8, 16, ...
    ASSERT_EQ(pool.PlaceSize(), 48u);
    std::vector<void*> taken;
    for (int i = 0; i < 28; ++i) taken.push_back(pool.Take());
    EXPECT_EQ(pool.InUse(), 28u);
    for (size_t i = 0; i < taken.size(); ++i) {
        EXPECT_EQ(Address(taken[i]) % 16, 0u) << "place " << i;
        EXPECT_EQ(pool.PlaceOf(taken[i]), i);
        // Within a block each place follows the one before; blocks hold 4, 8 and 16 places.
        const bool firstOfBlock = i == 0 || i == 4 || i == 12;
        if (!firstOfBlock) {
            EXPECT_EQ(Address(taken[i]) - Address(taken[i - 1]), 48u) << "place " << i;
        }
    }
    // An address inside a place names that place; one outside every block names none.
    EXPECT_EQ(pool.PlaceOf(static_cast<char*>(taken[5]) + 47), 5u);
    int outside = 0;
    EXPECT_EQ(pool.PlaceOf(&outside), PlacePool::npos);

    // Places given back are taken again lowest first, before any never used.
    for (int i : {9, 2, 20, 5}) pool.Give(taken[size_t(i)]);
    EXPECT_EQ(pool.InUse(), 24u);
    for (int i : {2, 5, 9, 20}) EXPECT_EQ(pool.Take(), taken[size_t(i)]);
    taken.push_back(pool.Take());
    EXPECT_EQ(pool.PlaceOf(taken.back()), 28u);
    for (void* p : taken) pool.Give(p);
    EXPECT_EQ(pool.InUse(), 0u);
    EXPECT_EQ(pool.Take(), taken.front()) << "all given back, the lowest place is taken first";
    pool.Give(taken.front());
}

struct PlainComponent : Component {
    float value[5] = {};
};

/// Over-aligned classes come from the general heap, aligned as they ask.
struct alignas(64) WideComponent : Component {
    float lane[16] = {};
};

TEST(PlacePoolTest, EngineObjectsMadeOneAfterAnotherLieSideBySide) {
    if (!IsPooledSize(sizeof(SceneObject)))
        GTEST_SKIP() << "address-sanitizer builds take engine objects from the general heap";
    // Objects and components of one size made in turn with other sizes in between: each kind still lies
    // in one row, at a constant step, in the order made.
    std::vector<std::unique_ptr<SceneObject>> objects;
    std::vector<std::unique_ptr<PlainComponent>> plain;
    std::vector<std::unique_ptr<WideComponent>> wide;
    std::vector<std::string> names;
    for (int i = 0; i < 200; ++i) {
        objects.push_back(std::make_unique<SceneObject>("object"));
        plain.push_back(std::make_unique<PlainComponent>());
        wide.push_back(std::make_unique<WideComponent>());
        names.emplace_back(100, 'x');  // general heap memory in between
    }
    auto rows = [](const auto& list) {
        size_t inRow = 0;
        for (size_t i = 1; i < list.size(); ++i) {
            const uintptr_t step = Address(list[i].get()) - Address(list[i - 1].get());
            inRow += step == Address(list[1].get()) - Address(list[0].get()) ? 1 : 0;
        }
        return inRow;
    };
    // Blocks double from 64 places: 200 objects cross two block boundaries.
    EXPECT_GE(rows(objects), objects.size() - 3);
    EXPECT_GE(rows(plain), plain.size() - 3);
    for (const auto& w : wide)
        EXPECT_EQ(Address(w.get()) % 64, 0u) << "an over-aligned class keeps its alignment";

    // The room of destroyed objects is what the next ones take, in the same order.
    std::vector<uintptr_t> before;
    for (const auto& o : objects) before.push_back(Address(o.get()));
    objects.clear();
    for (int i = 0; i < 200; ++i) objects.push_back(std::make_unique<SceneObject>("again"));
    for (size_t i = 0; i < objects.size(); ++i) EXPECT_EQ(Address(objects[i].get()), before[i]) << i;
}

}  // namespace
}  // namespace platform::test
