// libFuzzer target: arbitrary bytes from a scale indicator's serial line. The first four
// bytes choose the frame layout (start character, head and weight lengths, sign bit and
// status position), the rest is the stream, fed in pieces of varying size. Every frame the
// assembler completes must have the layout's length and start with the start character;
// its reading and the weight field's reading must not crash. Anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "scale/frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    wb::scale::FrameLayout layout;
    layout.start = data[0];
    layout.head = 1 + data[1] % 24;
    layout.weight = 1 + data[2] % 24;
    layout.signBit = data[3] & 1;
    layout.statusPos = (data[3] >> 1) % 30;
    const char* stream = reinterpret_cast<const char*>(data + 4);
    size_t left = size - 4, piece = 1;
    wb::scale::FrameAssembler frames(layout);
    while (left > 0) {
        const size_t n = piece < left ? piece : left;
        size_t used = 0;
        while (used < n) {
            bool complete = false;
            const size_t took = frames.feed(stream + used, n - used, &complete);
            used += took;
            if (!complete) {
                if (took == 0) std::abort();  // bytes left and none taken: no progress
                continue;
            }
            const std::string_view f = frames.frame();
            if (f.size() != static_cast<size_t>(layout.length()) ||
                static_cast<unsigned char>(f[0]) != layout.start)
                std::abort();
            double w = 0;
            (void)wb::scale::readFrame(f, layout, &w);
            frames.reset();
        }
        stream += n;
        left -= n;
        piece = piece % 7 + 1;
    }
    double w = 0;
    (void)wb::scale::rdval(std::string_view(reinterpret_cast<const char*>(data), size), &w);
    return 0;
}
