// The fixed part of a dBASE III table file: the 32-byte file header, the 32-byte field
// descriptors and the end-of-descriptors mark. docs/formats/dbf.md describes the bytes.
//
// parseHeader() checks everything a reader relies on before a single record is touched
// (sizes inside the file, a record length that matches the fields, sane widths), so that
// a damaged file gives an Error naming the file and the fault and is never written to.
// buildHeader() writes the header of a new table. Pure functions, no I/O.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wb::dbf {

struct Field {
    std::string name;  // at most 10 characters; upper case in tables we create
    char type = 'C';   // 'C' text, 'N' number ('F' is read as 'N'), 'D' date, 'L' logical, 'M' memo
    int width = 0;     // bytes in the record
    int decimals = 0;  // 'N' only
    int offset = 0;    // first byte in the record (byte 0 is the deletion flag); set by the parser
};

struct Header {
    uint8_t version = 0x03;
    int year = 0, month = 0, day = 0;  // last update; year in full (1900 + the stored byte)
    uint32_t count = 0;                // record count as stored
    uint16_t headerLen = 0;            // offset of record 1
    uint16_t recordLen = 0;            // including the deletion flag
    uint8_t codePage = 0;
    uint32_t packStamp = 0;  // changed by every pack here; 0 for a table never packed here
    std::vector<Field> fields;
};

constexpr size_t kFileHeaderSize = 32;
constexpr size_t kDescriptorSize = 32;
constexpr char kDescriptorEnd = 0x0D;
constexpr char kEofMark = 0x1A;
constexpr char kActive = ' ';
constexpr char kDeleted = '*';
constexpr int kMaxNameLen = 10;
constexpr int kMaxCharWidth = 254;
constexpr int kMaxNumWidth = 17;
constexpr uint8_t kThaiCodePage = 0x7C;
constexpr uint8_t kVersion = 0x03;      // dBASE III table
constexpr uint8_t kVersionMemo = 0x83;  // dBASE III table with a .DBT memo file
constexpr size_t kMemoBlockSize = 512;

// Offsets in the file header.
constexpr size_t kOffYear = 1;
constexpr size_t kOffCount = 4;
constexpr size_t kOffHeaderLen = 8;
constexpr size_t kOffRecordLen = 10;
constexpr size_t kOffPackStamp = 24;  // in the bytes reserved for multi-user use
constexpr size_t kOffCodePage = 29;

uint16_t getU16(const char* p);
uint32_t getU32(const char* p);
void putU16(char* p, uint16_t v);
void putU32(char* p, uint32_t v);

// The header length stored in a file's first 32 bytes. REQUIRES: first.size() >= 32.
uint16_t storedHeaderLen(std::string_view first);

// Parses the header from the file's first bytes: at least min(headerLen, fileSize) of
// them. fileSize is the size of the whole file. Checks the version byte, the header and
// record lengths against the descriptors and the file size, and every descriptor (name,
// type, widths). The stored record count is not checked here: the caller compares it with
// the records the file holds. Throws Error EG_CORRUPTION naming `path` and what is wrong.
Header parseHeader(std::string_view bytes, uint64_t fileSize, const std::string& path);

// Checks the fields of a new table and returns them completed: names upper case, D L M
// widths fixed (8, 1, 10), offsets set. Names are 1-10 letters, digits or '_', starting
// with a letter, and unique; C widths 1-254; N widths 1-17 with decimals 0 or 1 to
// width - 2 (at most 15). Throws Error EG_ARG naming `path` and the faulty field.
std::vector<Field> checkNewFields(std::vector<Field> fields, const std::string& path);

// The header of a new table with no records: file header (version 0x03, or 0x83 when a
// memo field needs a .DBT file beside the table), descriptors, 0x0D. The fields must have
// passed checkNewFields(). year is in full (2026 is stored as 126).
std::string buildHeader(const std::vector<Field>& fields, uint8_t codePage, int year, int month,
                        int day);

bool hasMemo(const std::vector<Field>& fields);

// Record length of a field list: 1 (the flag) + the widths.
int recordLength(const std::vector<Field>& fields);

// Throws Error(genCode) of the table layer with the file name, what went wrong, the
// operating-system code (0 when none) and the operation that failed.
[[noreturn]] void fail(int genCode, int subCode, const std::string& path, std::string what,
                       int osCode = 0, std::string operation = {});

// Sub-codes of the table layer's errors (subsystem "DBFNTX").
enum SubCode : int {
    kSubCreate = 1004,
    kSubOpen = 1001,
    kSubRead = 1010,
    kSubWrite = 1011,
    kSubCorrupt = 1012,
    kSubArg = 1020,
    kSubLock = 1038,
};

}  // namespace wb::dbf
