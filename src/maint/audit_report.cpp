/*
 * Measures one character of the column font, turns the fixed column widths into x positions,
 * scaled down when they pass the right margin, then fills pages in a loop. Each page repeats the
 * title, the date line and the heading row, then takes rows until the next would pass the bottom
 * margin. The index next carries the rows on from one page to the next.
 */
#include "maint/audit_report.h"

#include <algorithm>

#include "base/cp874.h"
#include "base/date.h"

namespace wb::maint {

namespace {

using documents::Align;
using documents::placeText;

constexpr int kWidths[] = {12, 8, 10, 8, 15, 15, 15};
constexpr const char* kHeadings[] = {"วันที่",    "เวลา",    "ลำดับเข้า", "พนักงาน",
                                     "รายการ", "ข้อมูลเดิม", "ข้อมูลใหม่"};

// The cell text cut to `chars` characters of code page 874 (combining marks ride along).
std::string cut(const std::string& cp874, size_t chars) {
    // Only base characters are counted; the loop stops on the base character after the limit, so
    // marks after the last kept one stay: with chars 2, "ab", a mark, then "c" gives "ab" and the
    // mark.
    size_t n = 0, i = 0;
    for (; i < cp874.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(cp874[i]);
        const bool combining = c == 0xD1 || (c >= 0xD4 && c <= 0xDA) || (c >= 0xE7 && c <= 0xEE);
        if (!combining && n++ == chars) break;
    }
    return cp874.substr(0, i);
}

}  // namespace

int auditReport(documents::Canvas& canvas, DateRange range,
                const std::vector<std::vector<std::string>>& rows, const AuditReportLook& look) {
    canvas.paperSize(2100, 2970);
    const int dx = canvas.dpiX(), dy = canvas.dpiY();
    const int left = dx / 5, right = dx * 827 / 100 - dx / 5;
    // At 100 dots per inch: left 20, right 827 - 20 = 807, top 20, bottom 1169 - 100 = 1069.
    const int top = dy / 5, bottom = dy * 1169 / 100 - dy;
    // Columns are counted in characters; capitals and digits must fit, so the wider of the two.
    const int charW =
        std::max({1, canvas.textWidth("0", look.columns), canvas.textWidth("X", look.columns)});
    // The font height or an eighth of an inch, whichever is larger, plus half: height 10 at 100
    // dpi gives max(10, 12) * 3 / 2 = 18.
    const int lineH = std::max(std::abs(look.columns.height), dy / 8) * 3 / 2;
    const int titleH = std::max(std::abs(look.title.height), dy / 8) * 3 / 2;
    std::vector<int> xs{left};
    // Each column gets its characters plus half a character of padding: with charW 10 the date
    // column spans 12 * 10 + 5 = 125.
    for (int w : kWidths) xs.push_back(xs.back() + w * charW + charW / 2);
    if (xs.back() > right) {  // squeeze to the page
        const double f = double(right - left) / (xs.back() - left);
        for (int& x : xs) x = left + static_cast<int>((x - left) * f);
    }
    const std::string title =
        "รายงานบันทึกการแก้ไขข้อมูล ช่วงวันที่ " + date::dtoc(range.from) + " ถึง " + date::dtoc(range.until);

    int page = 0;
    size_t next = 0;
    // do-while, so a report with no rows still gives one page with its headings.
    do {
        canvas.beginPage();
        ++page;
        int y = top;
        placeText(canvas, y, (left + right) / 2, cp874::fromUtf8(title), look.title, Align::Center);
        y += titleH;
        placeText(canvas, y, left, cp874::fromUtf8("วันที่ " + look.today + " , " + look.time),
                  look.heading, Align::Left);
        y += lineH;
        auto rowOf = [&](const std::vector<std::string>& cells) {
            canvas.line(y, xs.front(), y, xs.back(), look.pen);
            for (size_t c = 0; c < std::size(kWidths); ++c) {
                const std::string text = c < cells.size() ? cp874::fromUtf8(cells[c]) : "";
                placeText(canvas, y + lineH / 6, xs[c] + charW / 4,
                          cut(text, static_cast<size_t>(kWidths[c])), look.columns, Align::Left);
            }
            for (int x : xs) canvas.line(y, x, y + lineH, x, look.pen);
            y += lineH;
        };
        rowOf(std::vector<std::string>(std::begin(kHeadings), std::end(kHeadings)));
        while (next < rows.size() && y + lineH <= bottom) rowOf(rows[next++]);
        canvas.line(y, xs.front(), y, xs.back(), look.pen);
        placeText(canvas, bottom + dy / 4, left, cp874::fromUtf8("หน้า " + std::to_string(page)),
                  look.heading, Align::Left);
        canvas.endPage();
    } while (next < rows.size());
    return page;
}

}  // namespace wb::maint
