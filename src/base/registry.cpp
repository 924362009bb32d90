/*
 * Keeps, for each upper-cased name, a stack of entries tagged with the scope level that declared
 * them; find() returns the top entry, so an inner declaration shadows outer ones until its level
 * is popped. Scope calls push() when built and pop() when destroyed, and declared_ lists the names
 * added at each level so pop() visits only those. Every declare(), set() of a new name, pop() and
 * clear() draws a new epoch from one static counter.
 */
#include "base/registry.h"

#include <atomic>

#include "base/error.h"

namespace wb {

// Prefix increment makes the first epoch 1, and the counter is shared by all registries, so no
// value repeats in the process.
uint64_t Registry::nextEpoch() {
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}

Registry& Registry::global() {
    static Registry r;
    return r;
}

// Only ASCII a-z change; Thai bytes stay as they are.
std::string Registry::key(std::string_view name) {
    std::string k(name);
    for (char& c : k)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return k;
}

// level_ is set after r_ (declaration order) from push(), so a first scope on a fresh registry
// remembers level 1.
Registry::Scope::Scope(Registry& r) : r_(r), level_(r.push()) {}
Registry::Scope::~Scope() { r_.pop(level_); }

size_t Registry::push() {
    ++level_;
    declared_.resize(level_ + 1);
    return level_;
}

// Unwinds every level from the current one down to `level`, so ending an outer scope also releases
// any inner scope still open; level 0 is never popped.
void Registry::pop(size_t level) {
    while (level_ >= level && level_ > 0) {
        for (const std::string& k : declared_[level_]) {
            auto it = map_.find(k);
            if (it == map_.end()) continue;
            // Entries of this level or higher are dropped, uncovering the outer entry if there is
            // one.
            auto& stack = it->second;
            while (!stack.empty() && stack.back().level >= level_) stack.pop_back();
            if (stack.empty()) map_.erase(it);
        }
        declared_[level_].clear();
        --level_;
    }
    declared_.resize(level_ + 1);
    // The epoch changes even when nothing was removed.
    epoch_ = nextEpoch();
}

void Registry::declare(std::string_view name, Value v) {
    std::string k = key(name);
    auto& stack = map_[k];
    // Redeclaring at the same level replaces the value in place, with no new epoch, so cached
    // pointers stay valid.
    if (!stack.empty() && stack.back().level == level_) {
        stack.back().value = std::move(v);
        return;
    }
    stack.push_back({level_, std::move(v)});
    if (declared_.size() < level_ + 1) declared_.resize(level_ + 1);
    declared_[level_].push_back(std::move(k));
    epoch_ = nextEpoch();
}

const Value* Registry::find(std::string_view name) const {
    auto it = map_.find(key(name));
    // Null both for an unknown name and for an emptied stack.
    return it == map_.end() || it->second.empty() ? nullptr : &it->second.back().value;
}

Value* Registry::find(std::string_view name) {
    auto it = map_.find(key(name));
    return it == map_.end() || it->second.empty() ? nullptr : &it->second.back().value;
}

const Value& Registry::get(std::string_view name) const {
    const Value* v = find(name);
    if (!v) raise(EG_NOVAR, "BASE", 1003, "Variable does not exist", std::string(name));
    return *v;
}

void Registry::set(std::string_view name, Value v) {
    if (Value* p = find(name)) {
        *p = std::move(v);
        return;
    }
    std::string k = key(name);
    // The new entry sits at level 0, so no scope end removes it; only clear() does.
    map_[k].insert(map_[k].begin(), Entry{0, std::move(v)});
    if (declared_.empty()) declared_.resize(1);
    declared_[0].push_back(std::move(k));
    epoch_ = nextEpoch();
}

void Registry::clear() {
    map_.clear();
    declared_.assign(1, {});
    level_ = 0;
    epoch_ = nextEpoch();
}

}  // namespace wb
