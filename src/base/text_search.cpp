#include "base/text_search.h"

namespace wb {

namespace {

// Needles up to this long are sought with string_view::find: at most this many compares
// per byte of the text.
constexpr size_t kShortNeedle = 16;

// at(i) is byte i of the needle read in the chosen direction; table[i] the length of the
// longest proper border of its first i + 1 bytes.
template <typename At>
std::vector<uint32_t> borders(size_t n, At at) {
    std::vector<uint32_t> table(n, 0);
    uint32_t k = 0;
    for (size_t i = 1; i < n; ++i) {
        while (k > 0 && at(i) != at(k)) k = table[k - 1];
        if (at(i) == at(k)) ++k;
        table[i] = k;
    }
    return table;
}

// The first match of the needle (read by `at`) in the text (read by `hay`, `count` bytes):
// its position in reading order, or npos.
template <typename At, typename Hay>
size_t scan(const std::vector<uint32_t>& table, At at, Hay hay, size_t from, size_t count) {
    const size_t n = table.size();
    size_t k = 0;
    for (size_t i = from; i < count; ++i) {
        while (k > 0 && hay(i) != at(k)) k = table[k - 1];
        if (hay(i) == at(k)) ++k;
        if (k == n) return i + 1 - n;
    }
    return std::string_view::npos;
}

}  // namespace

TextSearch::TextSearch(std::string_view needle) : needle_(needle) {
    if (needle_.size() <= kShortNeedle) return;
    const std::string& s = needle_;
    const size_t n = s.size();
    forward_ = borders(n, [&](size_t i) { return s[i]; });
    backward_ = borders(n, [&](size_t i) { return s[n - 1 - i]; });
}

size_t TextSearch::find(std::string_view hay, size_t from) const {
    if (forward_.empty()) return hay.find(needle_, from);
    if (from >= hay.size()) return std::string_view::npos;
    const std::string& s = needle_;
    return scan(
        forward_, [&](size_t i) { return s[i]; }, [&](size_t i) { return hay[i]; }, from,
        hay.size());
}

size_t TextSearch::rfind(std::string_view hay) const {
    if (backward_.empty()) return hay.rfind(needle_);
    const std::string& s = needle_;
    const size_t n = s.size(), h = hay.size();
    size_t p = scan(
        backward_, [&](size_t i) { return s[n - 1 - i]; }, [&](size_t i) { return hay[h - 1 - i]; },
        0, h);
    return p == std::string_view::npos ? p : h - p - n;
}

}  // namespace wb
