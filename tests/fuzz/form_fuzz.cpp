// libFuzzer target: arbitrary bytes as a document form file (ticket, payment and report
// layouts), read line by line from its fixed columns, each number field read as VAL does
// and converted to pixels. A crash or a sanitizer report is a finding; so is a field that
// comes out longer than the columns it is read from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "documents/form_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    int lineNo = 0;
    while (!rest.empty()) {
        const size_t end = rest.find_first_of("\r\n");
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const wb::documents::FormLine f = wb::documents::parseFormLine(line, ++lineNo);
        if (f.expression.size() > wb::documents::kFormLineWidth ||
            f.bitmap.size() > wb::documents::kFormLineWidth ||
            f.metafile.size() > wb::documents::kFormLineWidth || f.command.size() > 5)
            std::abort();
        for (double v : {f.x, f.y, f.x2, f.y2}) (void)wb::documents::toPixels(v, 300);
        (void)wb::documents::formNumber(line);
    }
    return 0;
}
