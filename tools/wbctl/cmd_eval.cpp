#include "commands.h"

#include <cstdio>

namespace wbctl {

int cmdEval(int, char**) {
    std::fprintf(stderr, "wbctl eval: not built yet\n");
    return 1;
}

}  // namespace wbctl
