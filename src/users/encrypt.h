// The password transform of the employee table (EMPLOYEE PASS_W).
//
// encrypt() turns a text of n bytes into n bytes: byte i (from 0) is XORed with n modulo
// 256 and then rotated left by i modulo 8 bits within the byte. decrypt() undoes it:
// rotate right, then XOR. An empty text gives an empty text. No key is involved: this
// only keeps a password from being read at a glance in a table editor.
//
// passwordField() is what PASS_W stores for a typed password: the password upper-cased,
// padded with blanks to six characters, then enciphered.
#pragma once

#include <string>
#include <string_view>

namespace wb::users {

std::string encrypt(std::string_view text);
std::string decrypt(std::string_view text);

// REQUIRES: password.size() <= 6 (longer passwords cannot be stored).
std::string passwordField(std::string_view password);

}  // namespace wb::users
