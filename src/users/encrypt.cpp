/*
 * Applies a byte transform whose only parameter is the text's length, so decrypt(encrypt(s)) gives
 * s back for any s. passwordField fixes the length before enciphering.
 */
#include "users/encrypt.h"

#include <cstdint>

#include "base/cp874.h"
#include "storage/catalogue.h"

namespace wb::users {

namespace {

uint8_t rotl(uint8_t b, unsigned n) {
    n &= 7;
    return n == 0 ? b : static_cast<uint8_t>((b << n) | (b >> (8 - n)));
}
uint8_t rotr(uint8_t b, unsigned n) {
    n &= 7;
    return n == 0 ? b : static_cast<uint8_t>((b >> n) | (b << (8 - n)));
}

}  // namespace

std::string encrypt(std::string_view text) {
    std::string out(text);
    // For AB the mask is 2. A (0x41) becomes 0x43 and is not rotated at i = 0; B (0x42) becomes
    // 0x40 and is rotated left 1 to 0x80.
    const auto mask = static_cast<uint8_t>(text.size() % 256);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char>(rotl(static_cast<uint8_t>(out[i]) ^ mask, i % 8));
    return out;
}

std::string decrypt(std::string_view text) {
    std::string out(text);
    const auto mask = static_cast<uint8_t>(text.size() % 256);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char>(rotr(static_cast<uint8_t>(out[i]), i % 8) ^ mask);
    return out;
}

std::string passwordField(std::string_view password) {
    std::string p = cp874::upper(password);
    // Pads with blanks, or cuts a longer password, to kPasswordLength.
    p.resize(static_cast<size_t>(catalogue::kPasswordLength), ' ');
    return encrypt(p);
}

}  // namespace wb::users
