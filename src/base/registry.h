// Registry: the program-wide named values (settings, the user, screen values, print values).
//
// Names are case-insensitive (`cFarmer` is `CFARMER`). Values are declared in scopes: a
// screen opens a Scope, declares its values, and they are released when the Scope ends;
// a name declared again in an inner scope shadows the outer value until the inner scope
// ends. set() on a name that does not exist creates it in the outermost scope.
//
// Pointers returned by find() stay valid until the next declare() or scope end; callers
// that cache them compare epoch(), which changes exactly then. Epochs are drawn from one
// process-wide counter, so two registries (even one built where another was) never share one.
// Thread rule: used from the user-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/value.h"

namespace wb {

class Registry {
public:
    // The program's one registry.
    static Registry& global();

    // RAII scope: values declared while it is the innermost scope are released when it ends.
    class Scope {
    public:
        explicit Scope(Registry& r = Registry::global());
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Registry& r_;
        size_t level_;
    };

    void declare(std::string_view name, Value v);
    const Value* find(std::string_view name) const;
    Value* find(std::string_view name);
    bool has(std::string_view name) const { return find(name) != nullptr; }
    // Throws Error EG_NOVAR when the name is not declared.
    const Value& get(std::string_view name) const;
    void set(std::string_view name, Value v);
    // Removes every value (tests, and the end of the program).
    void clear();

    uint64_t epoch() const { return epoch_; }
    size_t level() const { return level_; }

    static std::string key(std::string_view name);  // upper-cased ASCII name

private:
    struct Entry {
        size_t level;
        Value value;
    };
    size_t push();
    void pop(size_t level);

    std::unordered_map<std::string, std::vector<Entry>> map_;
    std::vector<std::vector<std::string>> declared_;  // names declared per level
    size_t level_ = 0;
    static uint64_t nextEpoch();
    uint64_t epoch_ = nextEpoch();
};

}  // namespace wb
