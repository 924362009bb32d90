/*
 * Seals and checks the current record of the WDATA area. chkbyte turns each covered field into the
 * sum of its bytes, and verify adds those sums and reduces the total modulo kSumModulus. In create
 * mode verify then draws a random part and derives a key; otherwise it compares against the stored
 * DATA1..DATA3. Every result lands in the workspace's value registry. make locks the record, runs
 * verify in create mode and copies the three registry values into the record.
 */
#include "storage/seal.h"

#include <cmath>

#include "base/date.h"
#include "base/error.h"
#include "storage/dbf_field.h"

namespace wb {

namespace {

constexpr const char* kAlias = "WDATA";
// The sum does not depend on this order, but adding or removing a name changes the checksum of
// every record already sealed.
constexpr const char* kCovered[] = {"STAT", "TRUCK",  "TICKET", "DAYIN", "TMIN",
                                    "WIN",  "DAYOUT", "TMOUT",  "WOUT"};

// Bytes are read as unsigned, so bytes above 127 count as 128..255; "AB" gives 65+66 = 131.
double byteSum(std::string_view s) {
    double sum = 0;
    for (unsigned char c : s) sum += c;
    return sum;
}

}  // namespace

double chkbyte(const Value& value, std::string_view type) {
    if (type == "N" && value.isNumber()) {
        bool fits = true;
        // The number is summed as formatted in the value's own width and decimals, so 5 in width 3
        // sums "  5": 32+32+53 = 117.
        return byteSum(dbf::formatNumber(value.num(), value.width(), value.decimals(), &fits));
    }
    if (type == "D" && value.isDate()) return byteSum(date::dtoc(value.day()));
    if (type == "C" && value.isText()) return byteSum(value.str());
    raise(EG_ARG, "BASE", 1099, "CHKBYTE: the value is not of type " + std::string(type), "CHKBYTE",
          {value, Value::text(std::string(type))});
}

// ------------------------------------------------------------------ Random

Random::Random(Clock& clock, double range) : clock_(clock), range_(range) {
    // The seed starts as the seconds since midnight, with hundredths.
    seed_ = seconds();
}

Random& Random::program() {
    static Random r;
    return r;
}

double Random::seconds() {
    return clock_.wallTime().centiseconds / 100.0;
}

double Random::draw() {
    const double s = seconds();
    // With seed 100, s 2.5 and range 65535: x = 250 mod 65536 = 250, the seed becomes 252.5 and
    // 250 is returned.
    const double x = std::fmod(seed_ * s, range_ + 1);
    seed_ = x + s;
    return std::floor(x);
}

// ------------------------------------------------------------------ Seal

Seal::Seal(Workspace& ws, Random& random, Clock& clock) : ws_(ws), random_(random), clock_(clock) {}

WorkArea& Seal::wdata() {
    WorkArea* a = ws_.area(kAlias);
    if (!a) raise(EG_NOALIAS, "BASE", 1002, "alias WDATA is not open", "VERIFY");
    return *a;
}

bool Seal::verify(bool create, bool active) {
    Registry& values = ws_.values();
    values.set("LVERIFY", Value::logical(true));
    if (!active) return true;

    WorkArea& a = wdata();
    const dbf::DbfTable& t = a.table();
    double sum = 0;
    for (const char* name : kCovered) {
        int i = t.fieldIndex(name);
        if (i < 0)
            raise(EG_NOFIELD, "BASE", 1003, std::string("WDATA has no field ") + name, "VERIFY");
        const dbf::Field& f = t.fields()[static_cast<size_t>(i)];
        // The record's field: texts with their blanks, numbers in the declared width.
        Value v = a.get(i);
        // Numbers take the field's declared width, so the sum matches the stored text rather than
        // the width the value happened to carry.
        if (f.type == 'N') v = Value::number(v.num(), f.width, f.decimals);
        sum += chkbyte(v, std::string(1, f.type));
    }
    const double chksum = std::fmod(sum, kSumModulus);
    values.set("NCHKSUM", Value::number(chksum, 0));

    if (create) {
        const double randno = random_.draw() + std::floor(clock_.wallTime().centiseconds / 100.0);
        values.set("NRANDNO", Value::number(randno, 0));
        // With chksum 6285 and randno 12345: 12345 mod 81 = 33, so the key is 6285+33+40617 =
        // 46935.
        values.set("NCHKKEY",
                   Value::number(chksum + std::fmod(randno, kKeyModulus) + kKeyOffset, 0));
        return true;
    }
    bool ok = true;
    const double data1 = a.get("DATA1").num();
    const double data2 = a.get("DATA2").num();
    const double data3 = a.get("DATA3").num();
    // Both checks run, so NCHKKEY is set even when DATA1 already differs.
    if (chksum != data1) ok = false;
    const double key = chksum + std::fmod(data2, kKeyModulus) + kKeyOffset;
    values.set("NCHKKEY", Value::number(key, 0));
    if (key != data3) ok = false;
    values.set("LVERIFY", Value::logical(ok));
    return ok;
}

bool Seal::make(TableAccess& access) {
    // rec_lock acts on the selected area, so WDATA must be selected first.
    ws_.select(kAlias);
    WorkArea& a = wdata();
    const uint32_t recno = a.recno();
    if (!access.rec_lock(0)) return false;
    // Returns to the record number saved before the lock, so the seal is written to the record
    // that was current.
    if (a.recno() != recno) a.goTo(recno);
    verify(true, true);
    Registry& values = ws_.values();
    // verify just set all three registry values, so each find succeeds.
    a.replace("DATA1", *values.find("NCHKSUM"));
    a.replace("DATA2", *values.find("NRANDNO"));
    a.replace("DATA3", *values.find("NCHKKEY"));
    access.commit_all();
    access.unlock_all();
    return true;
}

}  // namespace wb
