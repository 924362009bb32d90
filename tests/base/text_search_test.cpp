// The linear text search agrees with std::string's own on every kind of text, the
// repetitive ones it exists for included.
#include "base/text_search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace wb {
namespace {

TEST(TextSearch, FindsWhatStringFindsForwardAndBackward) {
    std::mt19937 rng(7);
    // Few distinct bytes make many partial matches, the cases a prefix table must get right.
    auto text = [&](size_t n, char top) {
        std::string s(n, 'a');
        for (char& c : s) c = static_cast<char>('a' + rng() % (top - 'a' + 1));
        return s;
    };
    for (int round = 0; round < 3000; ++round) {
        const char top = round % 3 == 0 ? 'a' + 1 : round % 3 == 1 ? 'a' + 2 : 'z';
        const std::string hay = text(rng() % 300, top);
        std::string needle = text(1 + rng() % 40, top);
        if (round % 4 == 0 && hay.size() > 30) needle = hay.substr(rng() % 20, 17 + rng() % 10);
        const size_t from = rng() % (hay.size() + 2);
        SCOPED_TRACE(needle + " in " + hay);
        const TextSearch search(needle);
        ASSERT_EQ(search.find(hay, from), hay.find(needle, from)) << "from " << from;
        ASSERT_EQ(search.rfind(hay), hay.rfind(needle));
    }
}

TEST(TextSearch, RepetitiveTexts) {
    const std::string hay = std::string(100000, 'a') + "b" + std::string(100000, 'a');
    const std::string tail = std::string(999, 'a') + "b", head = "b" + std::string(999, 'a');
    EXPECT_EQ(TextSearch(tail).find(hay), 100000u - 999);
    EXPECT_EQ(TextSearch(head).rfind(hay), 100000u);
    EXPECT_EQ(TextSearch(tail + "a").rfind(hay), 100000u - 999);
    EXPECT_EQ(TextSearch(tail + "b").find(hay), std::string::npos);
    EXPECT_EQ(TextSearch("b" + head).rfind(hay), std::string::npos);
    EXPECT_EQ(TextSearch(std::string(20, 'a')).rfind(hay), hay.size() - 20);
    EXPECT_EQ(findText("abc", std::string(30, 'x')), std::string::npos);
}

}  // namespace
}  // namespace wb
