// The twelve code tables as the code-table browser shows them.
//
// For table numbers 1 to 12: the catalogue table (file, fields), the alias and index it is
// opened under (the alias is the file name, the index key is "code"), the browser's caption,
// its list columns (header, field, width in pixels; 0 takes the list's default width) and the
// position in the user's rights string that gives his level for the table. Captions and
// headers are UTF-8, with their leading blanks. codeTable() gives nullptr outside 1..12.
#pragma once

#include <span>
#include <string_view>

#include "storage/catalogue.h"

namespace wb::codes {

inline constexpr int kTableCount = 12;
inline constexpr int kProductTable = 3;
inline constexpr int kUnitTable = 6;
inline constexpr int kConsecTable = 11;
inline constexpr int kCodeTextLength = 20;  // the browser's code and search texts

struct Column {
    std::string_view header;  // UTF-8
    std::string_view field;   // shown as text; numbers are converted
    int width;                // pixels; 0: the default
};

struct CodeTable {
    int number;
    std::string_view alias;  // upper case, as the screens name it
    std::string_view file;   // file and index name as the system spells it
    int rightsPosition;
    std::string_view caption;  // UTF-8
    std::span<const Column> columns;
    const catalogue::TableDef* def;  // the catalogue's description of the table
};

const CodeTable* codeTable(int number);
std::span<const CodeTable> codeTables();

}  // namespace wb::codes
