// The password transform stored in EMPLOYEE PASS_W.
#include "users/encrypt.h"

#include <gtest/gtest.h>

#include <string>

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
        const std::string e = encrypt(s);
        ASSERT_EQ(e.size(), n);
        ASSERT_EQ(decrypt(e), s) << "length " << n;
        ASSERT_EQ(encrypt(decrypt(s)), s) << "length " << n;
    }
}

TEST(PasswordTransformTest, TheStoredFieldIsTheUpperCasePasswordPaddedToSix) {
    // Each byte XOR 6, then rotated left by 0..5: 47, 44->88, 45->15, 26->31, 26->62, 26->C4.
    EXPECT_EQ(encrypt("ABC   "), "\x47\x88\x15\x31\x62\xC4");
    EXPECT_EQ(passwordField("abc"), encrypt("ABC   "));
    EXPECT_EQ(decrypt(passwordField("secret")), "SECRET");
}

}  // namespace
}  // namespace wb::users
