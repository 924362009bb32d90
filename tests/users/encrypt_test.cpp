// The password transform stored in EMPLOYEE PASS_W.
#include <gtest/gtest.h>

#include <string>

#include "users/encrypt.h"

namespace wb::users {
namespace {

TEST(PasswordTransformTest, XorsWithTheLengthThenRotatesLeftByThePosition) {
    EXPECT_EQ(encrypt(""), "");
    EXPECT_EQ(encrypt("A"), "\x40");                    // 0x41 ^ 1, no rotation
    EXPECT_EQ(encrypt("AB"), std::string("\x43\x80"));  // 0x42 ^ 2 = 0x40, rotated by 1
    // Position 8 rotates by 0 again, and the length takes part modulo 256.
    std::string nine(9, '\x01');
    std::string out = encrypt(nine);
    EXPECT_EQ(out[0], '\x08');
    EXPECT_EQ(out[8], '\x08');
    EXPECT_EQ(static_cast<unsigned char>(out[7]), 0x04);  // 0x08 rotated left by 7
}

TEST(PasswordTransformTest, DecryptUndoesEncryptForEveryLengthUpTo255) {
    for (size_t n = 1; n <= 255; ++n) {
        std::string s;
        for (size_t i = 0; i < n; ++i) s += static_cast<char>((i * 37 + n) & 0xFF);
        ASSERT_EQ(decrypt(encrypt(s)), s) << "length " << n;
    }
}

TEST(PasswordTransformTest, TheStoredFieldIsTheUpperCasePasswordPaddedToSix) {
    EXPECT_EQ(passwordField("abc"), encrypt("ABC   "));
    EXPECT_EQ(decrypt(passwordField("secret")), "SECRET");
}

}  // namespace
}  // namespace wb::users
