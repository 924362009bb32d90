// Random insert/remove/seek/skip/position against a std::multimap model, for key lengths
// whose pages hold 50, 18 and 2 keys, with key counts around one page, two levels and three or more
// levels. Each phase ends by closing and reopening the file and checking the whole tree.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <random>

#include "ntx_test_util.h"
#include "storage/ntx.h"

using wb::NtxEntry;
using wb::NtxIndex;
using Model = std::multimap<std::string, uint32_t>;

namespace {

struct Case {
    int keyLen;
    int count;
    size_t cachePages = NtxIndex::kCacheLimit;
};

class NtxModel : public ::testing::TestWithParam<Case> {
  protected:
    ntxtest::TempDir tmp;
    std::string path = tmp.file("MODEL.NTX");
    std::mt19937 rng;
    Model model;
    NtxIndex ix;
    uint32_t nextRecno = 1;
    int keyLen = 0;

    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

    // Few distinct bytes, some above 0x7F, so that keys repeat and byte order is unsigned.
    std::string randomKey(int len) {
        static const char alphabet[] = {'A', 'B', 'C', ' ', '\xA1', '\xE0'};
        std::string k;
        int significant = std::min(len, 4);
        for (int i = 0; i < significant; ++i) k += alphabet[pick(0, 5)];
        k.resize(static_cast<size_t>(len), 'z');
        return k;
    }

    std::vector<NtxEntry> modelEntries() const {
        std::vector<NtxEntry> v;
        for (const auto& [k, r] : model) v.push_back({k, r});
        return v;
    }

    Model::iterator modelAt(size_t i) { return std::next(model.begin(), static_cast<long>(i)); }

    void reopenAndCheck(const char* when) {
        SCOPED_TRACE(when);
        ix.close();
        ix.open(path);
        ix.setCacheLimit(GetParam().cachePages);
        wb::NtxCheckReport r = ix.check();
        for (const auto& p : r.problems) ADD_FAILURE() << p;
        ASSERT_EQ(r.entries, modelEntries());
        ASSERT_EQ(ntxtest::walk(ix), modelEntries());
        ASSERT_EQ(ntxtest::walkBack(ix), modelEntries());
        ix.bottom();
        ASSERT_EQ(ix.position(), model.size());
        ix.top();
        ASSERT_EQ(ix.position(), model.empty() ? 0u : 1u);
    }

    void expectAt(Model::iterator it) {
        if (it == model.end()) {
            ASSERT_TRUE(ix.eof());
        } else {
            ASSERT_FALSE(ix.eof());
            ASSERT_EQ(ix.key(), it->first);
            ASSERT_EQ(ix.recno(), it->second);
        }
    }

    void doInsert() {
        std::string k = randomKey(keyLen);
        uint32_t r = nextRecno++;
        ASSERT_TRUE(ix.insert(k, r));
        model.emplace(k, r);  // multimap places it after equal keys, as the index must
    }

    void doRemove() {
        if (model.empty() || pick(0, 9) == 0) {
            ASSERT_FALSE(ix.remove(randomKey(keyLen), 999999));
            return;
        }
        auto it = modelAt(static_cast<size_t>(pick(0, static_cast<int>(model.size()) - 1)));
        ASSERT_TRUE(ix.remove(it->first, it->second)) << "recno " << it->second;
        model.erase(it);
    }

    void doSeek() {
        std::string t = randomKey(keyLen);
        int mode = pick(0, 2);
        if (mode == 0) t.resize(static_cast<size_t>(pick(0, keyLen)));
        if (mode == 1) t += "XYZ";  // longer than the key: only keyLen bytes count
        bool soft = pick(0, 1) == 1;
        auto it = model.lower_bound(t.substr(0, static_cast<size_t>(keyLen)));
        size_t n = std::min(t.size(), static_cast<size_t>(keyLen));
        bool found = it != model.end() && it->first.compare(0, n, t, 0, n) == 0;
        ASSERT_EQ(ix.seek(t, soft), found);
        expectAt(found || soft ? it : model.end());
    }

    void doSkipWalk() {
        if (model.empty()) return;
        size_t pos = static_cast<size_t>(pick(0, static_cast<int>(model.size()) - 1));
        auto it = modelAt(pos);
        ASSERT_TRUE(ix.find(it->first, it->second));
        long n = pick(-120, 120);
        long moved = ix.skip(n);
        long want = n >= 0 ? std::min<long>(n, static_cast<long>(model.size() - pos - 1) + 1)
                           : std::min<long>(-n, static_cast<long>(pos));
        if (n > 0 && pos + static_cast<size_t>(n) >= model.size()) --want;  // eof is no key
        ASSERT_EQ(moved, want) << "skip " << n << " from " << pos;
        long target = static_cast<long>(pos) + (n >= 0 ? moved : -moved);
        if (n > 0 && moved < n) {
            expectAt(model.end());
        } else {
            expectAt(modelAt(static_cast<size_t>(target)));
            ASSERT_EQ(ix.bof(), n < 0 && moved < -n);
        }
    }

    // The cursor stands on an entry while others change the tree; its next move must go
    // on from where it was, even when its own entry is the one removed.
    void doCursorSurvivesChange() {
        if (model.size() < 2) return;
        size_t pos = static_cast<size_t>(pick(0, static_cast<int>(model.size()) - 1));
        auto it = modelAt(pos);
        std::string key = it->first;
        uint32_t rec = it->second;
        ASSERT_TRUE(ix.find(key, rec));
        bool removeSelf = pick(0, 3) == 0;
        Model::iterator successor;
        if (removeSelf) {
            ASSERT_TRUE(ix.remove(key, rec));
            successor = model.erase(it);
        } else {
            for (int i = 0; i < 5; ++i) doInsert();
            for (int i = 0; i < 5; ++i) {
                auto victim =
                    modelAt(static_cast<size_t>(pick(0, static_cast<int>(model.size()) - 1)));
                if (victim->first == key && victim->second == rec) continue;
                ASSERT_TRUE(ix.remove(victim->first, victim->second));
                model.erase(victim);
            }
            successor = std::next(model.find(key));
            while (std::prev(successor)->second != rec) ++successor;
        }
        // The place of its own entry, or of the one after a removed entry; counting it must
        // leave the cursor between the neighbours of a removed entry.
        const size_t after = static_cast<size_t>(std::distance(model.begin(), successor));
        if (!removeSelf)
            ASSERT_EQ(ix.position(), after);
        else
            ASSERT_EQ(ix.position(), successor == model.end() ? 0 : after + 1);
        ix.skip(1);
        expectAt(successor);
    }

    // The place of an entry, counted again after another station added a key elsewhere.
    void doPosition() {
        if (model.empty()) {
            ix.top();
            ASSERT_EQ(ix.position(), 0u);
            return;
        }
        size_t pos = static_cast<size_t>(pick(0, static_cast<int>(model.size()) - 1));
        auto it = modelAt(pos);
        const NtxEntry here{it->first, it->second};
        ASSERT_TRUE(ix.find(here.key, here.recno));
        ASSERT_EQ(ix.position(), pos + 1);
        expectAt(it);  // and the cursor has not moved
        ASSERT_EQ(ix.position(), pos + 1);

        NtxIndex other;
        other.open(path);
        const std::string k = randomKey(keyLen);
        ASSERT_TRUE(other.insert(k, nextRecno));
        model.emplace(k, nextRecno++);
        other.close();
        size_t place = 1;
        for (auto m = model.begin(); !(m->first == here.key && m->second == here.recno); ++m)
            ++place;
        ASSERT_EQ(ix.position(), place);
        ix.skip(1);
        expectAt(std::next(modelAt(place - 1)));
    }

    void phase(int ops, int insertWeight, int removeWeight) {
        for (int i = 0; i < ops; ++i) {
            int r = pick(0, insertWeight + removeWeight + 8);
            if (r < insertWeight)
                doInsert();
            else if (r < insertWeight + removeWeight)
                doRemove();
            else if (r < insertWeight + removeWeight + 3)
                doSeek();
            else if (r < insertWeight + removeWeight + 6)
                doSkipWalk();
            else if (r < insertWeight + removeWeight + 8)
                doCursorSurvivesChange();
            else
                doPosition();
            if (HasFatalFailure()) return;
        }
    }
};

TEST_P(NtxModel, RandomOperationsMatchMultimap) {
    const Case c = GetParam();
    keyLen = c.keyLen;
    rng.seed(ntxtest::seed(
        ("NtxModel keyLen " + std::to_string(c.keyLen) + " count " + std::to_string(c.count))
            .c_str()));
    wb::NtxKeys keys(keyLen);
    for (int i = 0; i < c.count; ++i) {
        std::string k = randomKey(keyLen);
        keys.add(k, nextRecno);
        model.emplace(k, nextRecno++);  // the build orders ties by record number, as here
    }
    NtxIndex::build(path, "KEYFIELD", keyLen, 0, false, keys);
    ASSERT_NO_FATAL_FAILURE(reopenAndCheck("after build"));
    const int ops = std::max(200, c.count);
    ASSERT_NO_FATAL_FAILURE(phase(ops, 6, 2));
    ASSERT_NO_FATAL_FAILURE(reopenAndCheck("after growing"));
    ASSERT_NO_FATAL_FAILURE(phase(ops, 3, 3));
    ASSERT_NO_FATAL_FAILURE(reopenAndCheck("after mixed changes"));
    ASSERT_NO_FATAL_FAILURE(phase(ops * 2, 1, 6));
    ASSERT_NO_FATAL_FAILURE(reopenAndCheck("after shrinking"));
    while (!model.empty()) {  // empty it completely: the root must shrink back to a leaf
        auto it = model.begin();
        ASSERT_TRUE(ix.remove(it->first, it->second));
        model.erase(it);
    }
    ASSERT_NO_FATAL_FAILURE(reopenAndCheck("after removing everything"));
    ix.top();
    EXPECT_TRUE(ix.eof());
    EXPECT_TRUE(ix.bof());
    ASSERT_NO_FATAL_FAILURE(phase(100, 6, 1));
    ASSERT_NO_FATAL_FAILURE(reopenAndCheck("after refilling from empty"));
}

// keyLen 10: m = 50; keyLen 40: m = 18; keyLen 200: m = 2, so a few dozen keys already
// make four or five levels and every underflow path is taken.
INSTANTIATE_TEST_SUITE_P(
    Sweep, NtxModel,
    ::testing::Values(Case{10, 0}, Case{10, 1}, Case{10, 49}, Case{10, 50}, Case{10, 51},
                      Case{10, 101}, Case{10, 2600}, Case{10, 2602}, Case{10, 5000}, Case{40, 17},
                      Case{40, 18}, Case{40, 19}, Case{40, 360}, Case{40, 361}, Case{40, 7000},
                      Case{200, 2}, Case{200, 3}, Case{200, 8}, Case{200, 9}, Case{200, 26},
                      Case{200, 300},
                      // A cache far smaller than the tree: pages come and go mid-walk.
                      Case{10, 2602, 3}, Case{200, 300, 1}),
    [](const ::testing::TestParamInfo<Case>& i) {
        std::string name =
            "len" + std::to_string(i.param.keyLen) + "_n" + std::to_string(i.param.count);
        if (i.param.cachePages < NtxIndex::kCacheLimit)
            name += "_cache" + std::to_string(i.param.cachePages);
        return name;
    });

}  // namespace
