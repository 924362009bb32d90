// Date functions of the library, the Thai date functions among them.
#include "base/date.h"
#include "base/thai_format.h"
#include "expr/functions.h"

namespace wb::expr {

namespace {

// Date parts carry the display widths xBase gives them (YEAR 5, MONTH and DAY 3).
Value part(int v, int width) {
    // The value keeps the width as its display width with no decimals, so YEAR shows in five
    // columns.
    return Value::number(v, width, 0);
}

// date::dtos's text, built without printf: index keys call DTOS once per record.
Value fDtos(const Call& c) {
    // Raises EG_ARG through Call::date when the argument is not a date.
    int32_t d = c.date(0);
    // The empty date and out-of-range years go through date::dtos. Only years that fit four digits
    // take the hand-built path.
    if (d == date::kEmpty) return Value::text(date::dtos(d));
    int y, m, dd;
    date::toYmd(d, y, m, dd);
    if (y < 0 || y > 9999) return Value::text(date::dtos(d));
    // Builds YYYYMMDD digit by digit with zero padding. For y=987, m=3, dd=5 this gives
    // "09870305".
    const char s[8] = {char('0' + y / 1000), char('0' + y / 100 % 10), char('0' + y / 10 % 10),
                       char('0' + y % 10),   char('0' + m / 10),       char('0' + m % 10),
                       char('0' + dd / 10),  char('0' + dd % 10)};
    return Value::text(std::string_view(s, 8));
}
Value fDtoc(const Call& c) {
    return Value::text(date::dtoc(c.date(0)));
}
Value fCtod(const Call& c) {
    return Value::date(date::ctod(c.text(0)));
}
Value fStod(const Call& c) {
    return Value::date(date::stod(c.text(0)));
}
Value fYear(const Call& c) {
    return part(date::year(c.date(0)), 5);
}
Value fMonth(const Call& c) {
    return part(date::month(c.date(0)), 3);
}
Value fDay(const Call& c) {
    return part(date::day(c.date(0)), 3);
}
Value fDow(const Call& c) {
    return part(date::dow(c.date(0)), 3);
}
Value fDate(const Call&) {
    return Value::date(date::today());
}
Value fTime(const Call&) {
    return Value::text(date::timeOfDay());
}
Value fMonthname(const Call& c) {
    // The month number is truncated and clamped by Call::integer before thai::monthName sees it.
    return Value::text(thai::monthName(c.integer(0)));
}
Value fBcyear(const Call& c) {
    return Value::text(thai::bcYear(c.date(0)));
}
Value fFirstday(const Call& c) {
    return Value::date(thai::firstDay(c.date(0)));
}
Value fLastday(const Call& c) {
    return Value::date(thai::lastDay(c.date(0)));
}

// Each entry gives the name, minimum and maximum argument count, and the handler. DATE and TIME
// take none.
constexpr BuiltinSpec kDate[] = {
    {"DTOS", 1, 1, fDtos},
    {"DTOC", 1, 1, fDtoc},
    {"CTOD", 1, 1, fCtod},
    {"STOD", 1, 1, fStod},
    {"YEAR", 1, 1, fYear},
    {"MONTH", 1, 1, fMonth},
    {"DAY", 1, 1, fDay},
    {"DOW", 1, 1, fDow},
    {"DATE", 0, 0, fDate},
    {"TIME", 0, 0, fTime},
    {"MONTHNAME", 1, 1, fMonthname},
    {"BCYEAR", 1, 1, fBcyear},
    {"FIRSTDAY", 1, 1, fFirstday},
    {"LASTDAY", 1, 1, fLastday},
};

}  // namespace

// The array converts to a span over all its entries. Being static storage, it outlives every
// caller.
std::span<const BuiltinSpec> dateFunctions() {
    return kDate;
}

}  // namespace wb::expr
