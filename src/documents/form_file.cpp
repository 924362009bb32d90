/*
 * Reads one form-file line into a FormLine by fixed columns. The line is cut to 200 bytes and its
 * line end removed; the section and command are upper-cased, and classify() sets the op together
 * with the pen, font or sum number. Coordinates go through formNumber(). The expression, bitmap
 * and metafile fields overlap other columns, so each op uses the one it needs.
 */
#include "documents/form_file.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "base/text.h"

namespace wb::documents {

namespace {

// Columns from..to (from 1, inclusive) of the line; to 0 means to the end.
std::string_view cols(std::string_view line, size_t from, size_t to = 0) {
    // A start past the line's end gives an empty field, and substr clamps an end past it. Example:
    // "ABC" from 3 gives "C".
    if (line.size() < from) return {};
    std::string_view s = line.substr(from - 1);
    if (to) s = s.substr(0, to - from + 1);
    return s;
}

std::string upperText(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = upperAscii(c);
    return r;
}

FormOp classify(const std::string& cmd, FormLine& l) {
    std::string_view c = cmd;
    if (c == "PSIZE") return FormOp::PaperSize;
    if (c == "WMFIM") return FormOp::Metafile;
    if (c == "RAWIM") return FormOp::Raw;
    if (c == "IMAGE") return FormOp::Image;
    if (c == "DTMAX") return FormOp::DetailMax;
    if (c == "LINE1" || c == "LINE2" || c == "LINE3") {
        // The pen number is the command's fifth character: "LINE2" gives 2.
        l.penNo = c[4] - '0';
        return FormOp::Line;
    }
    std::string_view four = c.substr(0, 4);
    if (four == "FONT" || four == "SAYR" || four == "SAYL" || four == "SAYC") {
        // Column 7 is the font digit: "SAYR1" gives '1', and a bare "FONT" gives a blank.
        l.fontDigit = c.size() > 4 ? c[4] : ' ';
        return FormOp::Text;
    }
    if (c.substr(0, 3) == "SUM") {
        std::string_view nn = c.substr(3, 2);
        bool digits = nn.size() == 2 && std::isdigit(static_cast<unsigned char>(nn[0])) &&
                      std::isdigit(static_cast<unsigned char>(nn[1]));
        // "SUM07" gives 7, while "SUM" or "SUMAB" gives 0.
        l.sumNo = digits ? (nn[0] - '0') * 10 + (nn[1] - '0') : 0;
        return FormOp::Sum;
    }
    return FormOp::None;
}

}  // namespace

double formNumber(std::string_view field) {
    size_t i = 0;
    while (i < field.size() && field[i] == ' ') ++i;
    std::string num;
    // Example: "  -12.5x" gives -12.5, "1.2.3" stops at the second point and gives 1.2, and "  ."
    // has no digit and gives 0.
    if (i < field.size() && (field[i] == '-' || field[i] == '+')) num += field[i++];
    bool point = false, digit = false;
    for (; i < field.size(); ++i) {
        char c = field[i];
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
        num += c;
    }
    return digit ? std::strtod(num.c_str(), nullptr) : 0;
}

int toPixels(double hundredths, int dpi) {
    // Truncates towards zero. Example: 150 hundredths at 96 dpi gives 144; 1.5 at 300 dpi gives
    // 4.5, which becomes 4.
    return static_cast<int>(std::trunc(hundredths * dpi / 100.0));
}

FormLine parseFormLine(std::string_view line, int lineNo) {
    // The cut happens before the line end is stripped, so a line end past byte 200 is already
    // gone.
    if (line.size() > kFormLineWidth) line = line.substr(0, kFormLineWidth);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    FormLine l;
    l.lineNo = lineNo;
    l.section = line.empty() ? ' ' : upperAscii(line[0]);
    l.command = upperText(trimBlanks(cols(line, 3, 7)));
    l.op = classify(l.command, l);
    l.y = formNumber(cols(line, 9, 13));
    l.x = formNumber(cols(line, 15, 19));
    l.y2 = formNumber(cols(line, 21, 25));
    l.x2 = formNumber(cols(line, 27, 31));
    // The expression starts at column 21, so it includes the Y2 and X2 columns.
    std::string_view e = cols(line, 21);
    while (!e.empty() && e.back() == ' ') e.remove_suffix(1);
    l.expression = std::string(e);
    l.bitmap = std::string(trimBlanks(cols(line, 33)));
    // The metafile starts at column 7, the last column of the command.
    l.metafile = std::string(trimBlanks(cols(line, 7)));
    return l;
}

}  // namespace wb::documents
