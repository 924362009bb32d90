/*
 * Checks a raw page's offsets table, takes a parsed page apart into a Node, and writes a Node back
 * as a full page image. Page's accessors index raw through slot[], so parse must succeed before
 * they are used.
 */
#include "storage/ntx_page.h"

#include <algorithm>
#include <cstring>

namespace wb::ntx {

std::string Page::parse(const Geometry& g) {
    n = rd16(raw);
    if (n > g.maxItems)
        return "holds " + std::to_string(n) + " keys, more than " + std::to_string(g.maxItems);
    const int base = g.itemBase();
    const int last = base + g.maxItems * g.itemSize;  // start of the last slot
    bool used[kMaxSlots] = {};
    // There are n+1 entries: one for each key, plus the slot whose child field holds the rightmost
    // child.
    for (int i = 0; i <= n; ++i) {
        int off = rd16(raw + 2 + 2 * i);
        if (off < base || off > last || (off - base) % g.itemSize != 0)
            return "offset " + std::to_string(off) + " of item " + std::to_string(i) +
                   " is not an item slot";
        int k = (off - base) / g.itemSize;
        // Two entries naming one slot would make two items share the same bytes.
        if (used[k]) return "two items share the slot at offset " + std::to_string(off);
        used[k] = true;
        slot[i] = static_cast<uint16_t>(off);
    }
    return {};
}

Node toNode(const Page& p, const Geometry& g) {
    Node node;
    node.items.reserve(static_cast<size_t>(p.n) + 1);
    for (int i = 0; i < p.n; ++i)
        node.items.push_back({p.child(i), p.recno(i),
                              std::string(reinterpret_cast<const char*>(p.keyPtr(i)),
                                          static_cast<size_t>(g.keyLen))});
    node.right = p.child(p.n);
    return node;
}

void encode(const Node& node, const Geometry& g, unsigned char* out) {
    std::memset(out, 0, kPageSize);
    const int n = static_cast<int>(node.items.size());
    wr16(out, static_cast<uint16_t>(n));
    const int base = g.itemBase();
    // All maxItems+1 entries are written, in ascending order, so every entry names a distinct slot
    // even past n.
    for (int k = 0; k <= g.maxItems; ++k)
        wr16(out + 2 + 2 * k, static_cast<uint16_t>(base + k * g.itemSize));
    for (int i = 0; i < n; ++i) {
        unsigned char* it = out + base + i * g.itemSize;
        const Item& item = node.items[static_cast<size_t>(i)];
        wr32(it, item.child);
        wr32(it + 4, item.recno);
        // A key shorter than keyLen is followed by zero bytes left by the memset; a longer one is
        // cut.
        std::memcpy(it + 8, item.key.data(), std::min(item.key.size(), size_t(g.keyLen)));
    }
    // The rightmost child goes into the child field of slot n; with no keys, that is slot 0.
    wr32(out + base + n * g.itemSize, node.right);
}

void freePage(uint32_t next, const Geometry& g, unsigned char* out) {
    Node empty;
    empty.right = next;  // with no keys, the rightmost child is the child field of item 0
    encode(empty, g, out);
}

}  // namespace wb::ntx
