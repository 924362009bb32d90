// The table catalogue: every table of the system described once, as data.
//
// For each table: its file name, the directory setting it lives in, its description (the
// system's own wording, UTF-8, for messages and progress windows), the aliases the screens
// open it under, its index files with their key expressions, the index in focus after an
// open, and its fields with type, width and decimals. Everything else names tables by alias
// and fields by name as they are written here.
//
// The data is immutable and lives for the whole program; every pointer and view handed out
// points into it. Lookups ignore letter case, as the file names and aliases of the system
// do ("Wdata1", "WDATA1" and "wdata1" are one table).
//
// Per-user work tables (in CDRV4) are catalogued too: their `file`, and the file of their
// index, is the prefix of the file name, which workFileName() completes with the user's
// code. Besides the aliases listed per table, the report engine opens any table as HEAD or
// DETAIL and file maintenance as SOURCE or TARGET.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "storage/dbf_header.h"

namespace wb::catalogue {

// The directory setting a table lives in.
enum class Dir {
    Codes,         // CDRV1: code tables
    Transactions,  // CDRV2: weighings, money, production, lines, balances, audit
    Work,          // CDRV4: per-user work tables, recreated on each use
};

// What a table is; file maintenance and the installer go by it.
enum class Kind { Weighing, Money, Production, Detail, Audit, Balance, Code, Work };

struct FieldDef {
    std::string_view name;  // at most 10 characters; spelled as the system spells it
    char type;              // 'C' text, 'N' number, 'D' date, 'L' logical
    int width;
    int decimals;
};

struct IndexDef {
    std::string_view file;  // index file name without ".NTX"
    std::string_view key;   // key expression, as written when the index is built
};

// How a work table's file name is completed with the user's code.
enum class UserPart { None, Trimmed, NoBlanks };

struct TableDef {
    std::string_view name;  // catalogue name; the file name of a permanent table
    std::string_view file;  // file name without ".DBF" (the prefix for work tables)
    Dir dir;
    Kind kind;
    std::string_view description;               // UTF-8; empty for the work tables
    std::span<const std::string_view> aliases;  // as the screens open it; may be empty
    std::span<const IndexDef> indexes;          // in order 1, 2, 3
    int focus;                                  // 1-based index in focus after opening; 0: none
    std::span<const FieldDef> fields;           // in record order
    bool optional = false;                      // may be absent from an installation (LOGGER)
    UserPart userPart = UserPart::None;
};

// Lengths that other layers rely on.
constexpr int kLinkKeyLength = 15;   // INDENT and RECORD
constexpr int kNumberLength = 6;     // running numbers: TICKET, DOC_NO
constexpr int kRightsLength = 42;    // EMPLOYEE TRUSTEE: one level digit per position
constexpr int kPasswordLength = 6;   // EMPLOYEE PASS_W
constexpr int kUserCodeLength = 15;  // EMPLOYEE CODE, the login name
constexpr int kWorkCodeLength = 10;  // code fields of the report work tables

// All tables, permanent ones first, in the order of the rebuild.
std::span<const TableDef> tables();

// The table of a catalogue name ("Wdata1", "stock", "D_ACC"); nullptr when unknown.
const TableDef* findTable(std::string_view name);

// Every table a screen may open under this alias ("account" gives APACC and ARACC), in
// catalogue order; empty when no table is opened under it.
std::vector<const TableDef*> tablesForAlias(std::string_view alias);

// A field of a table by name; nullptr when the table has no such field.
const FieldDef* findField(const TableDef& table, std::string_view name);

// "CDRV1", "CDRV2" or "CDRV4".
std::string_view dirSetting(Dir dir);

// Bytes of one record: the deletion flag plus every field's width.
int recordLength(const TableDef& table);

// The file name (without extension) of a work table for a user: the prefix followed by the
// user's code, trimmed or with every blank removed as the table asks. For a permanent table
// it is just the file name.
std::string workFileName(const TableDef& table, std::string_view user);

// The fields in record order as the DBF layer takes them to create the table.
std::vector<dbf::Field> dbfFields(const TableDef& table);

// The running-number codes CONSEC holds, one record each: the weighing kinds "TRK01" to
// "TRK05", the money documents "MON01" to "MON04" and production "STK01". A new
// installation starts each at 1.
std::span<const std::string_view> runningNumberCodes();

// Every document kind code: the running-number codes and the line codes "MON_1", "MON_2"
// and "STK_1" that posting and the audit log use. Lines draw no running number.
std::span<const std::string_view> documentKindCodes();

}  // namespace wb::catalogue
