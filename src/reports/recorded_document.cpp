/*
 * Replays the recorded pages onto another canvas, turning each stored operation back into the
 * canvas call it was recorded from.
 */
#include "reports/recorded_document.h"

#include <algorithm>

namespace wb::reports {

void RecordedDocument::replay(documents::Canvas& c, int first, int last) const {
    // A last of 0, or one past the end, becomes the final page: with 3 pages, replay(c, 2) draws
    // pages 2 and 3, and a first above last draws nothing.
    if (last <= 0 || last > pageCount()) last = pageCount();
    for (int p = std::max(1, first); p <= last; ++p) {
        c.beginPage();
        for (const Op& op : pages_[static_cast<size_t>(p - 1)]) {
            switch (op.kind) {
                case Op::Text:
                    c.text(op.a, op.b, op.text, op.font);
                    break;
                case Op::Line:
                    c.line(op.a, op.b, op.c, op.d, op.pen);
                    break;
                case Op::Image:
                    c.image(op.a, op.b, op.c, op.d, op.text);
                    break;
                case Op::Paper:
                    c.paperSize(op.a, op.b);
                    break;
            }
        }
        c.endPage();
    }
}

}  // namespace wb::reports
