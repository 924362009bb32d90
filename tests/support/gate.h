// Gate: a one-way signal between forked processes, for the multi-station tests. The parent
// makes it before forking; wait() blocks until the other side calls go() (or exits).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

namespace wb::testing {

class Gate {
  public:
    Gate() {
        if (::pipe(fd_) != 0) ADD_FAILURE() << "pipe";
    }
    ~Gate() {
        closeEnd(0);
        closeEnd(1);
    }
    Gate(const Gate&) = delete;
    Gate& operator=(const Gate&) = delete;
    void go() { closeEnd(1); }
    void wait() {
        closeEnd(1);
        char c;
        while (::read(fd_[0], &c, 1) > 0) {
        }
    }

  private:
    void closeEnd(int i) {
        if (fd_[i] >= 0) ::close(fd_[i]);
        fd_[i] = -1;
    }
    int fd_[2] = {-1, -1};
};

}  // namespace wb::testing
