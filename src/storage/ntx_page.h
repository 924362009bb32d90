// One tree page of an NTX index, read-only (Page) and as an editable list of items (Node).
//
// Page keeps the 1024 bytes as read plus the parsed offsets table; every access to an item
// goes through that table, which other writers permute. Page::parse checks what the cursor
// relies on (key count within the page's capacity, offsets inside the item area, on a slot
// boundary and distinct) and returns what is wrong in plain words, or an empty string.
//
// Node is a page taken apart for a change: keys with their left children and record numbers,
// plus the rightmost child. encode() writes it back with the offsets in ascending order, the
// way a freshly built page looks; freePage() is the image of a page on the free list (no keys,
// the link to the next free page in the child field of item 0).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "storage/ntx_format.h"

namespace wb::ntx {

constexpr int kMaxSlots = 128;  // m + 1 never exceeds 92 for a key of at least one byte

struct Geometry {
    int keyLen = 0;
    int itemSize = 0;
    int maxItems = 0;  // m
    int half = 0;
    int itemBase() const { return 2 + 2 * (maxItems + 1); }
};

struct Page {
    unsigned char raw[kPageSize];
    uint16_t n = 0;
    uint16_t slot[kMaxSlots];

    std::string parse(const Geometry& g);
    const unsigned char* item(int i) const { return raw + slot[i]; }
    uint32_t child(int i) const { return rd32(item(i)); }
    uint32_t recno(int i) const { return rd32(item(i) + 4); }
    const unsigned char* keyPtr(int i) const { return item(i) + 8; }
    bool leaf() const { return child(0) == 0; }
};

struct Item {
    uint32_t child = 0;
    uint32_t recno = 0;
    std::string key;
};

struct Node {
    std::vector<Item> items;
    uint32_t right = 0;  // the child after the last key
    bool leaf() const { return items.empty() ? right == 0 : items[0].child == 0; }
    uint32_t childAt(size_t i) const { return i < items.size() ? items[i].child : right; }
    void setChildAt(size_t i, uint32_t c) {
        if (i < items.size())
            items[i].child = c;
        else
            right = c;
    }
};

Node toNode(const Page& p, const Geometry& g);
void encode(const Node& node, const Geometry& g, unsigned char* out);
void freePage(uint32_t next, const Geometry& g, unsigned char* out);

}  // namespace wb::ntx
