// Line definitions in the mode syntax.
#include <gtest/gtest.h>

#include "scale/comm.h"

namespace wb::scale {
namespace {

using P = LineState::Parity;
using S = LineState::StopBits;

// The rows cover baud shorthand ("96" for 9600, "19" for 19200), blanks around fields, lower-case
// parity letters and the refusals: zero, negative or non-digit baud, unknown parity, data bits
// outside 5 to 8, stop bits other than 1, 1.5 or 2, a wrong field count and empty text.
TEST(Buildcommdcb, ReadsTheModeSyntax) {
    struct Case {
        const char* definition;
        LineState state;  // empty: not valid
    } cases[] = {
        {"COM1:9600,E,7,1", {9600, P::Even, 7, S::One}},
        {"COM2:19200,N,8,1", {19200, P::None, 8, S::One}},
        {"9600,o,8,2", {9600, P::Odd, 8, S::Two}},
        {"COM3: 4800 , M , 7 , 1.5", {4800, P::Mark, 7, S::OneAndHalf}},
        {"COM4:1200,s,5,1", {1200, P::Space, 5, S::One}},
        {"COM1:96,E,7,1", {9600, P::Even, 7, S::One}},
        {"COM1:19,N,8,1", {19200, P::None, 8, S::One}},
        {"COM1:0,E,7,1", {}},
        {"COM1:-9600,E,7,1", {}},
        {"COM1:9600,X,7,1", {}},
        {"COM1:9600,E,9,1", {}},
        {"COM1:9600,E,4,1", {}},
        {"COM1:9600,E,7,3", {}},
        {"COM1:9600,E,7", {}},
        {"COM1:9600,E,7,1,1", {}},
        {"COM1:96OO,E,7,1", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.definition);
        // s is seeded with values no row expects, so a refused definition must reset s to the
        // empty state rather than keep the seed or fill part of it.
        LineState s{1, P::Odd, 6, S::Two};
        // The return value must match whether the expected state is valid.
        EXPECT_EQ(buildcommdcb(c.definition, s), c.state.valid());
        EXPECT_EQ(s, c.state);
    }
}

}  // namespace
}  // namespace wb::scale
