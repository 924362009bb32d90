// Call stack of the program's own routines, for the error report and the error dialog.
//
// A routine opts in with WB_ROUTINE("net_use") at its top. The marker links itself into a
// chain kept per thread for the routine's lifetime: two pointer writes, no allocation, so
// hot routines may carry one. The line recorded is the marker's own line.
//
// An Error takes a snapshot of the chain where it is thrown (base/error.h): by the time a
// handler catches it, the markers of the routines it unwound are gone.
// Thread rule: each thread sees only its own chain.
#pragma once

#include <cstddef>
#include <vector>

namespace wb::callstack {

struct Frame {
    const char* module = "";   // source file name, without its folders
    const char* routine = "";  // the routine's name as the program knows it
    int line = 0;
};

// The error report lists at most this many levels.
constexpr size_t kMaxFrames = 72;

// The file name part of a path given by __FILE__.
constexpr const char* baseName(const char* path) {
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\') name = p + 1;
    return name;
}

class Routine {
  public:
    // REQUIRES: the texts live as long as the program (string literals, __FILE__).
    Routine(const char* file, const char* routine, int line) noexcept
        : file_(file), routine_(routine), line_(line), up_(top_) {
        top_ = this;
    }
    ~Routine() { top_ = up_; }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;

    // The innermost routine running on this thread, or nullptr.
    static const Routine* top() noexcept { return top_; }
    const Routine* up() const noexcept { return up_; }
    Frame frame() const noexcept { return Frame{baseName(file_), routine_, line_}; }

  private:
    const char* file_;
    const char* routine_;
    int line_;
    const Routine* up_;
    static inline thread_local const Routine* top_ = nullptr;
};

// The routines running on this thread, innermost first, at most `max` of them.
inline std::vector<Frame> snapshot(size_t max = kMaxFrames) {
    std::vector<Frame> frames;
    for (const Routine* r = Routine::top(); r && frames.size() < max; r = r->up())
        frames.push_back(r->frame());
    return frames;
}

}  // namespace wb::callstack

#define WB_ROUTINE_CAT2(a, b) a##b
#define WB_ROUTINE_CAT(a, b) WB_ROUTINE_CAT2(a, b)
// Marks the enclosing block as the routine `name` for the error report's call stack.
#define WB_ROUTINE(name) \
    const ::wb::callstack::Routine WB_ROUTINE_CAT(wb_routine_, __LINE__)(__FILE__, name, __LINE__)
