// The four status screens as data: stock per product and warehouse, supplier and customer
// balances, purchase orders. Each row gives the list's table and caption, its columns, the
// code tables that name its codes, and its editor's captions and fields.
//
// Texts are UTF-8 with their leading blanks; fields are catalogue field names; code tables
// are numbers of the code-table browser (codes/code_tables.h).
#pragma once

#include <span>
#include <string_view>

namespace wb::maint {

struct StatusColumn {
    std::string_view header;
    std::string_view expression;  // evaluated with STATUS selected
    std::string_view picture;     // "" text as it is; otherwise a number's picture
    int width;                    // pixels
};

// What an editor field checks when it is left.
enum class StatusCheck {
    None,
    Pick,        // a code of `table`, picked; then its name is shown
    PickUnique,  // picked, then the record's key must be free
    Unique,      // the record's key must be free (when all its parts are given)
    PickKey,     // picked, then the key must be free (when all its parts are given)
    TodayWhenEmpty,
};

struct StatusField {
    std::string_view field;  // STATUS field; "" for a display-only name
    std::string_view label;
    std::string_view picture;  // "@!" codes; numeric pictures
    StatusCheck check = StatusCheck::None;
    int table = 0;                 // code table of a pick
    std::string_view nameOf = {};  // display-only name: the field whose code it names
};

struct StatusDef {
    int number;  // 1..4
    std::string_view menuCaption;
    std::string_view caption;
    std::string_view file;   // in CDRV2
    std::string_view index;  // index file
    std::string_view key;    // its key
    std::span<const StatusColumn> columns;
    std::span<const int> nameTables;  // code tables opened and related for names
    std::string_view addCaption, editCaption;
    int editorHeight;  // pixels; every editor is 340 wide
    std::span<const StatusField> fields;
    std::span<const std::string_view> keyFields;  // the index key's fields, in order
};

// nullptr outside 1..4.
const StatusDef* statusDef(int number);

}  // namespace wb::maint
