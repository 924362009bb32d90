/*
 * Reads and builds dBASE III table headers. parseHeader checks the fixed header bytes and every
 * field descriptor against the file size, and throws EG_CORRUPTION naming the file on anything it
 * cannot trust. checkNewFields and buildHeader validate a caller's field list and lay out the
 * bytes of a new, empty table. Little-endian helpers read and write the counts and lengths. Field
 * offsets start at 1 on both paths, leaving byte 0 of a record for its flag byte. Every error
 * leaves through fail(), which throws.
 */
#include "storage/dbf_header.h"

#include <cstdio>
#include <set>

#include "base/error.h"

namespace wb::dbf {

namespace {

// Formats the low byte of v as 0x followed by two upper-case hex digits, for error messages.
std::string hex2(unsigned v) {
    char b[8];
    std::snprintf(b, sizeof b, "0x%02X", v & 0xFFu);
    return b;
}

bool knownVersion(uint8_t v) {
    // dBASE III without / with memo, and the same layout marked by another writer.
    return v == 0x03 || v == 0x83 || v == 0x07 || v == 0x87;
}

std::string upperAscii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

Field parseDescriptor(const char* d, int index, const std::string& path) {
    std::string where = "field descriptor " + std::to_string(index + 1);
    Field f;
    size_t len = 0;
    while (len < 11 && d[len] != '\0') ++len;
    f.name.assign(d, len);
    if (f.name.empty()) fail(EG_CORRUPTION, kSubCorrupt, path, where + " has an empty name");
    if (f.name.size() > static_cast<size_t>(kMaxNameLen))
        fail(EG_CORRUPTION, kSubCorrupt, path, where + " has a name longer than 10 characters");
    // Blanks, control bytes and any byte from 0x7F up make a stored name unusable.
    for (unsigned char c : f.name) {
        if (c <= 0x20 || c >= 0x7F)
            fail(EG_CORRUPTION, kSubCorrupt, path,
                 where + " has a name with the byte " + hex2(c) + " in it");
    }
    where = "field " + f.name;
    f.type = d[11];
    unsigned len8 = static_cast<unsigned char>(d[16]);
    unsigned dec8 = static_cast<unsigned char>(d[17]);
    switch (f.type) {
        case 'C':
            // The high byte of a long text field's width sits in the decimals byte.
            f.width = static_cast<int>(len8 + 256 * dec8);
            f.decimals = 0;
            if (f.width < 1) fail(EG_CORRUPTION, kSubCorrupt, path, where + " has width 0");
            break;
        // F fields are read as N, with the same width and decimals checks.
        case 'F':
        case 'N':
            f.type = 'N';
            f.width = static_cast<int>(len8);
            f.decimals = static_cast<int>(dec8);
            // Numeric widths run from 1 to 20, and the decimals must be fewer than the width, so
            // width 5 allows 0 to 4 decimals.
            if (f.width < 1 || f.width > 20)
                fail(EG_CORRUPTION, kSubCorrupt, path,
                     where + " has the numeric width " + std::to_string(f.width));
            if (f.decimals >= f.width)
                fail(EG_CORRUPTION, kSubCorrupt, path,
                     where + " has " + std::to_string(f.decimals) + " decimals in width " +
                         std::to_string(f.width));
            break;
        case 'D':
        case 'L':
        case 'M': {
            // D, L and M have fixed widths of 8, 1 and 10; any other stored width is treated as
            // corruption.
            int want = f.type == 'D' ? 8 : f.type == 'L' ? 1 : 10;
            f.width = static_cast<int>(len8);
            f.decimals = 0;
            if (f.width != want)
                fail(EG_CORRUPTION, kSubCorrupt, path,
                     where + " of type " + std::string(1, f.type) + " has width " +
                         std::to_string(f.width) + " instead of " + std::to_string(want));
            break;
        }
        default:
            fail(EG_CORRUPTION, kSubCorrupt, path,
                 where + " has the unknown type " + hex2(static_cast<unsigned char>(f.type)));
    }
    return f;
}

}  // namespace

// Little-endian: the bytes 0x34 0x12 give 0x1234.
uint16_t getU16(const char* p) {
    auto b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint32_t getU32(const char* p) {
    auto b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
           (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

void putU16(char* p, uint16_t v) {
    p[0] = static_cast<char>(v & 0xFF);
    p[1] = static_cast<char>(v >> 8);
}

void putU32(char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Reads the stored header length with no checks, so the caller must pass at least the bytes up to
// kOffHeaderLen + 2.
uint16_t storedHeaderLen(std::string_view first) {
    return getU16(first.data() + kOffHeaderLen);
}

Header parseHeader(std::string_view bytes, uint64_t fileSize, const std::string& path) {
    // Both the file and the bytes handed in must hold the whole fixed header before any offset
    // below is read.
    if (fileSize < kFileHeaderSize || bytes.size() < kFileHeaderSize)
        fail(EG_CORRUPTION, kSubCorrupt, path,
             "truncated header: the file has " + std::to_string(fileSize) +
                 " bytes, a table header needs 32");
    Header h;
    h.version = static_cast<uint8_t>(bytes[0]);
    if (!knownVersion(h.version))
        fail(EG_CORRUPTION, kSubCorrupt, path,
             "not a dBASE III table (version byte " + hex2(h.version) + ")");
    // The year byte counts years after 1900.
    h.year = 1900 + static_cast<unsigned char>(bytes[kOffYear]);
    h.month = static_cast<unsigned char>(bytes[2]);
    h.day = static_cast<unsigned char>(bytes[3]);
    h.count = getU32(bytes.data() + kOffCount);
    h.headerLen = getU16(bytes.data() + kOffHeaderLen);
    h.recordLen = getU16(bytes.data() + kOffRecordLen);
    h.codePage = static_cast<uint8_t>(bytes[kOffCodePage]);
    h.packStamp = getU32(bytes.data() + kOffPackStamp);

    // The smallest usable header holds the fixed part, one descriptor and the end-of-fields byte.
    const size_t minLen = kFileHeaderSize + kDescriptorSize + 1;
    if (h.headerLen < minLen)
        fail(EG_CORRUPTION, kSubCorrupt, path,
             "header length " + std::to_string(h.headerLen) + " is too small for one field");
    // headerLen must fit within both the file and the bytes read, so the descriptor loop below
    // never reads past the end of bytes.
    if (h.headerLen > fileSize || bytes.size() < h.headerLen)
        fail(EG_CORRUPTION, kSubCorrupt, path,
             "truncated header: header length " + std::to_string(h.headerLen) +
                 " but the file has " + std::to_string(fileSize) + " bytes");
    // A record needs at least its flag byte and one byte of field.
    if (h.recordLen < 2)
        fail(EG_CORRUPTION, kSubCorrupt, path,
             "record length " + std::to_string(h.recordLen) + " is impossible");

    size_t pos = kFileHeaderSize;
    bool ended = false;
    // Descriptors are read in steps of kDescriptorSize from the end of the fixed header. The end
    // mark counts only at such a step, and bytes after it up to headerLen are ignored. A
    // descriptor that would cross headerLen is refused rather than read in part.
    while (pos < h.headerLen) {
        if (bytes[pos] == kDescriptorEnd) {
            ended = true;
            break;
        }
        if (pos + kDescriptorSize > h.headerLen)
            fail(EG_CORRUPTION, kSubCorrupt, path,
                 "field descriptors run past the header length " + std::to_string(h.headerLen));
        h.fields.push_back(
            parseDescriptor(bytes.data() + pos, static_cast<int>(h.fields.size()), path));
        pos += kDescriptorSize;
    }
    if (!ended)
        fail(EG_CORRUPTION, kSubCorrupt, path,
             "no end-of-fields mark within the header length " + std::to_string(h.headerLen));
    if (h.fields.empty()) fail(EG_CORRUPTION, kSubCorrupt, path, "the table has no fields");

    // Byte 0 of each record is its flag byte. Fields of widths 10, 8 and 1 get offsets 1, 11 and
    // 19 and a record length of 20, which must equal the stored length.
    int offset = 1;
    for (Field& f : h.fields) {
        f.offset = offset;
        offset += f.width;
    }
    if (offset != h.recordLen)
        fail(EG_CORRUPTION, kSubCorrupt, path,
             "record length " + std::to_string(h.recordLen) + " does not match the fields (" +
                 std::to_string(offset) + ")");
    return h;
}

// Validates and normalises a caller's field list for a new table. Names are upper-cased before any
// check, so "name" and "NAME" count as the same name and collide. The first problem throws EG_ARG
// through bad(), since fail() never returns.
std::vector<Field> checkNewFields(std::vector<Field> fields, const std::string& path) {
    auto bad = [&](const std::string& what) { fail(EG_ARG, kSubArg, path, what); };
    if (fields.empty()) bad("a table needs at least one field");
    if (fields.size() > 255) bad("a table has at most 255 fields");
    std::set<std::string> seen;
    int offset = 1;
    for (Field& f : fields) {
        f.name = upperAscii(f.name);
        const std::string where = "field " + f.name;
        if (f.name.empty() || f.name.size() > static_cast<size_t>(kMaxNameLen))
            bad("field name '" + f.name + "' must have 1 to 10 characters");
        if (!(f.name[0] >= 'A' && f.name[0] <= 'Z')) bad(where + ": a name starts with a letter");
        for (char c : f.name) {
            if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
                bad(where + ": a name has only letters, digits and '_'");
        }
        if (!seen.insert(f.name).second) bad(where + " is named twice");
        switch (f.type) {
            case 'C':
                if (f.width < 1 || f.width > kMaxCharWidth) bad(where + ": text width 1 to 254");
                if (f.decimals != 0) bad(where + ": a text field has no decimals");
                break;
            case 'N':
                if (f.width < 1 || f.width > kMaxNumWidth) bad(where + ": numeric width 1 to 17");
                // Decimals above 0 must leave at least two bytes of the width beside them: width 5
                // allows up to 3 decimals, while 0 decimals fit any width.
                if (f.decimals < 0 || f.decimals > 15 ||
                    (f.decimals > 0 && f.decimals > f.width - 2))
                    bad(where + ": " + std::to_string(f.decimals) +
                        " decimals do not fit in width " + std::to_string(f.width));
                break;
            case 'D':
            case 'L':
            case 'M': {
                int want = f.type == 'D' ? 8 : f.type == 'L' ? 1 : 10;
                // A width of 0 stands for the type's fixed width, which is then stored in the
                // field.
                if (f.width != 0 && f.width != want)
                    bad(where + ": type " + std::string(1, f.type) + " is " + std::to_string(want) +
                        " wide");
                if (f.decimals != 0) bad(where + ": only numeric fields have decimals");
                f.width = want;
                break;
            }
            default:
                bad(where + ": unknown type '" + std::string(1, f.type) + "'");
        }
        // Offsets are laid out the same way parseHeader computes them, starting after the flag
        // byte.
        f.offset = offset;
        offset += f.width;
    }
    // The record length must fit the 16 bits the header stores it in.
    if (offset > 65535) bad("the record is longer than 65535 bytes");
    return fields;
}

bool hasMemo(const std::vector<Field>& fields) {
    for (const Field& f : fields)
        if (f.type == 'M') return true;
    return false;
}

// The flag byte plus every field's width.
int recordLength(const std::vector<Field>& fields) {
    int n = 1;
    for (const Field& f : fields) n += f.width;
    return n;
}

std::string buildHeader(const std::vector<Field>& fields, uint8_t codePage, int year, int month,
                        int day) {
    // The fixed part, one descriptor per field and the end-of-fields byte. The string starts as
    // all NUL, so name padding and every byte not set below stay zero.
    const size_t headerLen = kFileHeaderSize + kDescriptorSize * fields.size() + 1;
    std::string h(headerLen, '\0');
    // The version byte marks whether the table has a memo field.
    h[0] = static_cast<char>(hasMemo(fields) ? kVersionMemo : kVersion);
    int y = year - 1900;
    // The year is stored as years after 1900, held within 0 to 255.
    h[1] = static_cast<char>(y < 0 ? 0 : y > 255 ? 255 : y);
    h[2] = static_cast<char>(month);
    h[3] = static_cast<char>(day);
    putU32(&h[kOffCount], 0);
    putU16(&h[kOffHeaderLen], static_cast<uint16_t>(headerLen));
    putU16(&h[kOffRecordLen], static_cast<uint16_t>(recordLength(fields)));
    h[kOffCodePage] = static_cast<char>(codePage);
    size_t pos = kFileHeaderSize;
    for (const Field& f : fields) {
        char* d = &h[pos];
        f.name.copy(d, f.name.size());
        d[11] = f.type;
        // The width takes one byte and the decimals the next.
        d[16] = static_cast<char>(f.width & 0xFF);
        d[17] = static_cast<char>(f.decimals);
        pos += kDescriptorSize;
    }
    h[pos] = kDescriptorEnd;
    return h;
}

// Gathers the codes, the table's path and the message into an ErrorInfo under the subsystem name
// DBFNTX and throws it, so callers can use fail() as a statement that does not return.
void fail(int genCode, int subCode, const std::string& path, std::string what, int osCode,
          std::string operation) {
    ErrorInfo e;
    e.genCode = genCode;
    e.osCode = osCode;
    e.subsystem = "DBFNTX";
    e.subCode = subCode;
    e.description = std::move(what);
    e.filename = path;
    e.operation = std::move(operation);
    throw Error(std::move(e));
}

}  // namespace wb::dbf
