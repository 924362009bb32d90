// ErrorOf: the wb::Error a call throws, for tests that check what a failure reports.
#pragma once

#include <gtest/gtest.h>

#include "base/error.h"

namespace wb::testing {

// The Error thrown by f, or a failed expectation when none is.
template <class F>
ErrorInfo ErrorOf(F&& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.info();
    }
    ADD_FAILURE() << "no wb::Error thrown";
    return {};
}

}  // namespace wb::testing
