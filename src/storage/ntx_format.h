// The NTX index file as it lies on disk (docs/formats/ntx.md): 1024-byte pages, page 0 the
// header, every page reference a byte offset (a multiple of 1024), integers little-endian.
// This header holds the constants, the header record with its validation, and the
// items-per-page rule. It does no I/O.
#pragma once

#include <cstdint>
#include <string>

namespace wb::ntx {

constexpr uint32_t kPageSize = 1024;
constexpr uint16_t kSignature = 0x0006;   // what we write
constexpr uint16_t kSigOld = 0x0003;      // older writers; same layout
constexpr uint16_t kSigForFlag = 0x0001;  // FOR condition stored at kForOff
constexpr uint16_t kSigPartialFlag = 0x0008;
constexpr uint16_t kSigLockFlag = 0x0010;  // lock byte at 0xFFFFFFFF instead of 1e9
constexpr uint64_t kAltLockByte = 0xFFFFFFFFULL;

constexpr int kExprOff = 22, kExprLen = 256;
constexpr int kUniqueOff = 278, kDescendOff = 280;
constexpr int kForOff = 282, kForLen = 256;
constexpr int kTagOff = 538, kTagLen = 12;
// Our own mark at the unused end of page 0: "WBIX", then the pack stamp of the table the
// index was built for, then a change count that, unlike the 16-bit counter at offset 2,
// does not come back to a value a station saw 65,536 changes ago. Other programs ignore it.
constexpr int kOwnOff = 1012, kStampOff = 1016, kChangesOff = 1020;
constexpr char kOwnMagic[4] = {'W', 'B', 'I', 'X'};

// Items per page for a key length: floor(1022 / (keyLen + 10)) - 1, made even.
int maxItems(int keyLen);

struct Header {
    uint16_t signature = kSignature;
    uint16_t version = 1;  // update counter; bumped by every shared-mode writer
    uint32_t root = 0;
    uint32_t freeHead = 0;
    uint16_t itemSize = 0;
    uint16_t keyLen = 0;
    uint16_t keyDec = 0;
    uint16_t maxItems = 0;
    uint16_t half = 0;
    std::string keyExpr;
    std::string forExpr;  // only when the signature has kSigForFlag
    bool unique = false;
    bool descending = false;
    bool own = false;         // the mark at kOwnOff is there
    uint32_t tableStamp = 0;  // only when own
    uint32_t changes = 0;     // only when own
};

// True when an index with this header was built for a table whose pack stamp is
// `tableStamp` (0 for a table never packed here): an index made before the table was
// packed points at record numbers that moved. An index without our mark counts as built
// for a table never packed here.
inline bool builtFor(const Header& h, uint32_t tableStamp) {
    return (h.own ? h.tableStamp : 0) == tableStamp;
}

// Reads page 0. Does not validate.
Header decodeHeader(const unsigned char* page);
// Writes the whole page 0 (1024 bytes, unused bytes zero).
void encodeHeader(const Header& h, unsigned char* page);
// Puts our mark (kOwnOff .. kChangesOff + 4) into a page-0 image, leaving the rest alone.
void encodeOwnMark(const Header& h, unsigned char* page);
// The first 12 bytes that change while the index is in use: signature, counter, root and
// free-list head.
void encodeHeaderHead(const Header& h, unsigned char* out12);

// Empty when the header is sound for a file of fileSize bytes; otherwise what is wrong, in
// plain words ("key length 300 is above 250").
std::string validateHeader(const Header& h, uint64_t fileSize);

inline uint16_t rd16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t rd32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void wr16(unsigned char* p, uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
inline void wr32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

}  // namespace wb::ntx
