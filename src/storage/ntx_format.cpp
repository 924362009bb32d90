/*
 * Turns page 0 of an NTX index into a Header and back, and checks a decoded header against the
 * file size. decodeHeader reads the fields without judging them, so validateHeader must pass
 * before the root or free-list offsets are used. encodeHeader clears the page, then writes the
 * head, the shape fields, the expressions and the own mark.
 */
#include "storage/ntx_format.h"

#include <algorithm>
#include <cstring>

#include "storage/ntx_key.h"

namespace wb::ntx {

// Each of the m+1 slots costs a 2-byte offset plus keyLen+8 bytes, and the count takes 2 bytes, so
// (m+1)(keyLen+10) must stay within 1022. Key length 10: 1022/20 = 51, so m = 50; key length 1:
// 92-1 = 91, made 90; key length 250: 3-1 = 2.
int maxItems(int keyLen) {
    int m = 1022 / (keyLen + 10) - 1;
    if (m % 2 != 0 && m > 2) --m;
    return m;
}

namespace {

// Stops at the first zero byte or after maxLen bytes, whichever comes first.
std::string cString(const unsigned char* p, int maxLen) {
    int n = 0;
    while (n < maxLen && p[n] != 0) ++n;
    return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
}

// Copies at most maxLen-1 bytes and writes no terminator: the zero after the text comes from
// encodeHeader clearing the page first.
void putCString(unsigned char* p, const std::string& s, int maxLen) {
    size_t n = std::min(s.size(), static_cast<size_t>(maxLen - 1));
    std::memcpy(p, s.data(), n);
}

}  // namespace

Header decodeHeader(const unsigned char* page) {
    Header h;
    h.signature = rd16(page);
    h.version = rd16(page + 2);
    h.root = rd32(page + 4);
    h.freeHead = rd32(page + 8);
    h.itemSize = rd16(page + 12);
    h.keyLen = rd16(page + 14);
    h.keyDec = rd16(page + 16);
    h.maxItems = rd16(page + 18);
    h.half = rd16(page + 20);
    h.keyExpr = cString(page + kExprOff, kExprLen);
    if (h.signature & kSigForFlag) h.forExpr = cString(page + kForOff, kForLen);
    h.unique = page[kUniqueOff] != 0;
    h.descending = page[kDescendOff] != 0;
    // Stamp and change count are read only when the four magic bytes match, so a header written by
    // another program keeps both at 0.
    h.own = std::memcmp(page + kOwnOff, kOwnMagic, sizeof kOwnMagic) == 0;
    if (h.own) {
        h.tableStamp = rd32(page + kStampOff);
        h.changes = rd32(page + kChangesOff);
    }
    return h;
}

void encodeOwnMark(const Header& h, unsigned char* page) {
    std::memcpy(page + kOwnOff, kOwnMagic, sizeof kOwnMagic);
    wr32(page + kStampOff, h.tableStamp);
    wr32(page + kChangesOff, h.changes);
}

void encodeHeaderHead(const Header& h, unsigned char* out) {
    wr16(out, h.signature);
    wr16(out + 2, h.version);
    wr32(out + 4, h.root);
    wr32(out + 8, h.freeHead);
}

void encodeHeader(const Header& h, unsigned char* page) {
    std::memset(page, 0, kPageSize);
    encodeHeaderHead(h, page);
    wr16(page + 12, h.itemSize);
    wr16(page + 14, h.keyLen);
    wr16(page + 16, h.keyDec);
    wr16(page + 18, h.maxItems);
    wr16(page + 20, h.half);
    putCString(page + kExprOff, h.keyExpr, kExprLen);
    page[kUniqueOff] = h.unique ? 1 : 0;
    page[kDescendOff] = h.descending ? 1 : 0;
    if (h.signature & kSigForFlag) putCString(page + kForOff, h.forExpr, kForLen);
    encodeOwnMark(h, page);
}

std::string validateHeader(const Header& h, uint64_t fileSize) {
    auto num = [](uint64_t v) { return std::to_string(v); };
    // The three flag bits are masked off first, so kSignature or kSigOld with any of those flags
    // set still passes.
    uint16_t base = h.signature & ~(kSigForFlag | kSigPartialFlag | kSigLockFlag);
    if (base != kSignature && base != kSigOld)
        return "bad signature " + num(h.signature) + " (not an NTX index)";
    if (h.keyLen == 0 || h.keyLen > kMaxKeyLen)
        return "key length " + num(h.keyLen) + " is not within 1 to 250";
    if (h.itemSize != h.keyLen + 8)
        return "item size " + num(h.itemSize) + " does not match key length " + num(h.keyLen);
    // Key length 10, item size 18, 50 items: 51 slots need 2 + 102 + 918 = 1022 bytes, which fits
    // the page.
    uint64_t slots = uint64_t{h.maxItems} + 1;
    if (h.maxItems < 2 || 2 + 2 * slots + slots * h.itemSize > kPageSize)
        return "items per page " + num(h.maxItems) + " do not fit key length " + num(h.keyLen);
    if (h.half < 1 || h.half > h.maxItems / 2)
        return "half page " + num(h.half) + " does not match items per page " + num(h.maxItems);
    if (h.keyDec > h.keyLen) return "key decimals " + num(h.keyDec) + " exceed key length";
    if (h.keyExpr.empty()) return "no key expression";
    if (fileSize < 2 * kPageSize)
        return "file size " + num(fileSize) + " is too small for a header and a root page";
    // Offset 0 is the header page itself, so it cannot be the root. A free-list head of 0 means an
    // empty list and is allowed.
    if (h.root == 0 || h.root % kPageSize != 0 || uint64_t{h.root} + kPageSize > fileSize)
        return "root page " + num(h.root) + " lies outside the file or off a page boundary";
    if (h.freeHead != 0 &&
        (h.freeHead % kPageSize != 0 || uint64_t{h.freeHead} + kPageSize > fileSize))
        return "free-list head " + num(h.freeHead) +
               " lies outside the file or off a page boundary";
    return {};
}

}  // namespace wb::ntx
