// One line of a document form file, read from its fixed columns (counted from 1):
//   1 section ("H" header, "S" page start, "D" detail, "I" detail continuation, "F" footer;
//     upper-cased; any other character: never printed), 3-7 command (upper-cased; for the
//     text commands column 7 is the font digit), 9-13 Y, 15-19 X, 21-25 Y2, 27-31 X2 in
//     hundredths of an inch, 21-200 the expression (trailing blanks removed), 33-200 the
//     bitmap file and 7-200 the metafile (trimmed). Only the first 200 bytes count; a short
//     line has empty fields. Text is code page 874 as the file holds it.
// formNumber() reads a number field as VAL does: leading blanks, a sign, digits and a point;
// whatever does not start a number reads as 0. toPixels() converts hundredths of an inch to
// whole pixels (the whole part, towards zero).
#pragma once

#include <string>
#include <string_view>

namespace wb::documents {

enum class FormOp { None, Text, Line, Image, Metafile, Raw, PaperSize, DetailMax, Sum };

struct FormLine {
    int lineNo = 0;  // line in the file, from 1
    char section = ' ';
    std::string command;  // columns 3-7, upper case, as long as the line allows
    FormOp op = FormOp::None;
    char fontDigit = ' ';  // text commands: '1', '2' or other
    int penNo = 0;         // LINE1..LINE3: 1..3
    int sumNo = 0;         // SUMnn: nn as written (0 when not digits)
    double y = 0, x = 0, y2 = 0, x2 = 0;
    std::string expression;
    std::string bitmap;
    std::string metafile;
};

inline constexpr size_t kFormLineWidth = 200;

FormLine parseFormLine(std::string_view line, int lineNo);
double formNumber(std::string_view field);
int toPixels(double hundredths, int dpi);

}  // namespace wb::documents
