// Table files as this program writes and reads them: field conversions, the header it
// keeps, appends, the deleted flag and the record count rules.
#include <cmath>

#include "base/cp874.h"
#include "storage/dbf_field.h"
#include "storage/dbf_fixture.h"

namespace wb::dbftest {
namespace {

// The allTypes table is NAME C20, QTY N10.2, WEIGHT N7, DAYIN D8, PAID L1 and NOTE M10; the record
// length is 1 + 20 + 10 + 7 + 8 + 1 + 10 = 57.
TEST_F(DbfTest, EveryFieldTypeRoundTripsThroughTheFileIncludingThai) {
    CreateTable("T.DBF");
    DbfTable t = Open("T.DBF");
    const std::string thai = T("นายสมชาย ใจดี");
    // NOTE takes a ten-character text that reads back unchanged; other text is refused, as the
    // type-mismatch test shows.
    Append(t, {Value::text(thai), Num(-1234.5, 10, 2), Num(25880), Day(2026, 2, 28),
               Value::logical(true), Value::text("        17")});
    Append(t, {Value::text("B"), Num(0.25, 10, 2), Num(0), Value::date(date::kEmpty),
               Value::logical(false), Value::text("")});
    // Reopening makes the values come from the file rather than from the buffer.
    Reopen(t);
    ASSERT_EQ(t.recordCount(), 2u);

    t.read(1);
    // Text is padded with blanks to the field width, counted in bytes: 20 minus thai.size().
    EXPECT_EQ(t.get(0).str(), thai + std::string(20 - thai.size(), ' '));
    Value q = t.get(1);
    EXPECT_DOUBLE_EQ(q.num(), -1234.5);
    EXPECT_EQ(q.width(), 10);
    EXPECT_EQ(q.decimals(), 2);
    // raw returns the field's stored bytes: -1234.5 with 2 decimals, right-aligned in 10
    // characters.
    EXPECT_EQ(t.raw(1), "  -1234.50");
    // The field's width of 7 is what counts, not the value's width of 10: "25880" gets two leading
    // blanks.
    EXPECT_EQ(t.raw(2), "  25880");
    EXPECT_EQ(t.get(3).day(), date::fromYmd(2026, 2, 28));
    // Dates are stored as YYYYMMDD.
    EXPECT_EQ(t.raw(3), "20260228");
    EXPECT_TRUE(t.get(4).truth());
    EXPECT_EQ(t.raw(4), "T");
    EXPECT_EQ(t.get(5).str(), "        17");

    t.read(2);
    EXPECT_EQ(t.raw(1), "      0.25");
    // An empty date is stored as eight blanks and reads back as kEmpty.
    EXPECT_EQ(t.raw(3), "        ");
    EXPECT_EQ(t.get(3).day(), date::kEmpty);
    EXPECT_FALSE(t.get(4).truth());
    EXPECT_EQ(t.raw(4), "F");
    EXPECT_EQ(t.get(5).str(), std::string(10, ' '));
}

// A newly appended record and the blank() buffer must both read as empty values shaped by their
// fields.
TEST_F(DbfTest, BlankRecordReadsEmptyValuesWithTheFieldsShape) {
    CreateTable("T.DBF");
    DbfTable t = Open("T.DBF");
    uint32_t r = t.append();
    // append leaves the new record locked; that lock is released here.
    t.unlockAll();
    for (bool fresh : {true, false}) {
        SCOPED_TRACE(fresh ? "appended record" : "blank position");
        if (fresh)
            t.read(r);
        else
            t.blank();
        EXPECT_EQ(t.get(0).str(), std::string(20, ' '));
        EXPECT_EQ(t.get(1).num(), 0);
        // An empty number still carries its field's width and decimals, 10 and 2.
        EXPECT_EQ(t.get(1).width(), 10);
        EXPECT_EQ(t.get(1).decimals(), 2);
        EXPECT_EQ(t.get(3).day(), date::kEmpty);
        EXPECT_FALSE(t.get(4).truth());
        EXPECT_FALSE(t.deleted());
    }
    // After blank() the table is on no record, so recno is 0.
    EXPECT_EQ(t.recno(), 0u);
}

// formatNumber rounds half away from zero and right-aligns in the width. When the result does not
// fit, it returns width stars and clears *fits: 99999.995 at 2 decimals rounds to 100000.00, nine
// characters against eight. NaN and infinity also give stars.
TEST(DbfNumber, FormatsRightAlignedRoundsHalfAwayAndStarsWhatDoesNotFit) {
    struct Case {
        double v;
        int width, dec;
        const char* text;
        bool fits;
    } cases[] = {
        {2495, 10, 2, "   2495.00", true},
        {8900, 6, 0, "  8900", true},
        {0, 3, 0, "  0", true},
        {2.675, 6, 2, "  2.68", true},
        {-2.675, 6, 2, " -2.68", true},
        {1.005, 5, 2, " 1.01", true},
        {0.5, 4, 2, "0.50", true},
        {-0.001, 5, 2, " 0.00", true},
        {2.5, 3, 0, "  3", true},
        {-2.5, 3, 0, " -3", true},
        {99999.995, 8, 2, "********", false},
        {123456, 5, 0, "*****", false},
        {-1000, 4, 0, "****", false},
        {1e20, 17, 0, "*****************", false},
        {NAN, 4, 0, "****", false},
        {INFINITY, 4, 1, "****", false},
        {1234567890123.45, 17, 2, " 1234567890123.45", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // fits starts opposite to the expected value, so the call must set it in both directions.
        bool fits = !c.fits;
        EXPECT_EQ(dbf::formatNumber(c.v, c.width, c.dec, &fits), c.text);
        EXPECT_EQ(fits, c.fits);
    }
}

// Blanks, stars and NULs read as 0; a sign, surrounding blanks, a leading dot and an exponent are
// all accepted.
TEST(DbfNumber, ReadsBlanksAndGarbageAsZero) {
    struct Case {
        const char* bytes;
        double v;
    } cases[] = {{"     ", 0}, {"  -12", -12},  {" 2495.00", 2495}, {"*****", 0},
                 {"  +7 ", 7}, {" -.50", -0.5}, {"  1e3", 1000},    {"\0\0\0", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_DOUBLE_EQ(dbf::parseNumber(c.bytes), c.v);
    }
}

// Only T, t, Y and y decode as true; blank, '?', '0' and the rest decode as false.
TEST(DbfLogical, TrueOnlyForTtYy) {
    dbf::Field f{"PAID", 'L', 1, 0, 1};
    for (char c : std::string("TtYy")) EXPECT_TRUE(dbf::decodeField(f, std::string(1, c)).truth());
    for (char c : std::string("FfNn? *0")) {
        SCOPED_TRACE(std::string(1, c));
        EXPECT_FALSE(dbf::decodeField(f, std::string(1, c)).truth());
    }
}

// 12345678 has eight digits against WEIGHT's width of 7, so put returns false and stars are
// stored; stars read back as 0, while 1234567 fits exactly.
TEST_F(DbfTest, NumberTooWideFillsStarsAndIsReported) {
    CreateTable("T.DBF");
    DbfTable t = Open("T.DBF");
    Append(t, {Value::text("A"), Num(1)});
    EXPECT_FALSE(Put(t, 1, "WEIGHT", Num(12345678)));
    EXPECT_EQ(Get(t, 1, "WEIGHT").num(), 0);
    t.read(1);
    EXPECT_EQ(t.raw(2), "*******");
    EXPECT_TRUE(Put(t, 1, "WEIGHT", Num(1234567)));
    EXPECT_EQ(Get(t, 1, "WEIGHT").num(), 1234567);
}

// 25 x's are cut to 20 and put returns false; "abc" plus 30 blanks loses only blanks, so put
// returns true and the value is stored padded to 20.
TEST_F(DbfTest, TextLongerThanTheFieldIsCutAndReportedTrailingBlanksAreNot) {
    CreateTable("T.DBF");
    DbfTable t = Open("T.DBF");
    Append(t, {});
    EXPECT_FALSE(Put(t, 1, "NAME", Value::text(std::string(25, 'x'))));
    EXPECT_EQ(Get(t, 1, "NAME").str(), std::string(20, 'x'));
    EXPECT_TRUE(Put(t, 1, "NAME", Value::text("abc" + std::string(30, ' '))));
    EXPECT_EQ(Get(t, 1, "NAME").str(), "abc" + std::string(17, ' '));
}

// Each mismatch raises EG_ARG naming the file and the field. The dates one day past 9999-12-31 and
// one day before 0001-01-01 have no eight-character form.
TEST_F(DbfTest, TypeMismatchThrowsArgumentErrorAndLeavesTheRecord) {
    CreateTable("T.DBF");
    DbfTable t = Open("T.DBF");
    Append(t, {Value::text("keep"), Num(1, 10, 2)});
    struct Case {
        const char* field;
        Value v;
    } cases[] = {{"NAME", Num(1)},
                 {"QTY", Value::text("1")},
                 {"DAYIN", Value::text("20260101")},
                 {"PAID", Num(1)},
                 {"NOTE", Value::logical(true)},
                 {"NOTE", Value::text("not a block")},
                 {"WEIGHT", Value()},
                 // Dates with no eight-character form: cutting them would store another date.
                 {"DAYIN", Value::date(date::fromYmd(9999, 12, 31) + 1)},
                 {"DAYIN", Value::date(date::fromYmd(1, 1, 1) - 1)}};
    ASSERT_TRUE(t.lockRecord(1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // Each case starts from the record as read from the file.
        t.read(1);
        ErrorInfo e = ErrorOf([&] { t.put(t.fieldIndex(c.field), c.v); });
        EXPECT_EQ(e.genCode, EG_ARG);
        EXPECT_EQ(e.filename, t.path());
        EXPECT_NE(e.description.find(c.field), std::string::npos) << e.description;
    }
    t.unlockAll();
    // After all the refused puts, the file still holds "keep".
    EXPECT_EQ(Get(t, 1, "NAME").str().substr(0, 4), "keep");
}

// The deleted flag is the record's first byte and must survive a reopen in both directions.
TEST_F(DbfTest, DeletedFlagIsSetAndClearedOnDisk) {
    CreateTable("T.DBF");
    DbfTable t = Open("T.DBF");
    Append(t, {Value::text("A")});
    Append(t, {Value::text("B")});
    ASSERT_TRUE(t.lockRecord(2));
    t.read(2);
    t.setDeleted(true);
    t.write();
    t.unlockAll();
    Reopen(t);
    t.read(2);
    EXPECT_TRUE(t.deleted());
    // Record 2 begins at headerLength + 1*recordLength; '*' there marks it deleted.
    EXPECT_EQ(Bytes("T.DBF")[t.headerLength() + t.recordLength()], '*');
    t.read(1);
    EXPECT_FALSE(t.deleted());
    ASSERT_TRUE(t.lockRecord(2));
    t.read(2);
    t.setDeleted(false);
    t.write();
    t.unlockAll();
    Reopen(t);
    t.read(2);
    EXPECT_FALSE(t.deleted());
    // Clearing the flag leaves the record's data as it was.
    EXPECT_EQ(t.get(0).str().substr(0, 1), "B");
}

// create upper-cases the name and returns the path made. Six fields give a header of 32 + 192 + 1
// = 225 bytes, and the file is 226 bytes including the end mark.
TEST_F(DbfTest, NewTableHeaderAsOtherToolsExpectIt) {
    std::string made = CreateTable("wdata1.dbf");
    EXPECT_EQ(made, Path("WDATA1.DBF"));
    std::string b = Bytes("WDATA1.DBF");
    const size_t n = allTypes().size();
    const size_t headerLen = 32 + 32 * n + 1;
    ASSERT_EQ(b.size(), headerLen + 1);
    // With a memo field the first byte is 0x83 and a 512-byte .DBT is made; without one it is 0x03
    // and no .DBT exists.
    EXPECT_EQ(static_cast<unsigned char>(b[0]), 0x83);  // a memo field: with a .DBT
    std::string memo = Bytes("WDATA1.DBT");
    ASSERT_EQ(memo.size(), 512u);
    EXPECT_EQ(dbf::getU32(memo.data()), 1u);
    int y, m, d;
    date::toYmd(date::today(), y, m, d);
    // Bytes 1 to 3 hold today's year minus 1900, the month and the day.
    EXPECT_EQ(static_cast<unsigned char>(b[1]), y - 1900);
    EXPECT_EQ(b[2], m);
    EXPECT_EQ(b[3], d);
    EXPECT_EQ(dbf::getU32(&b[4]), 0u);
    EXPECT_EQ(dbf::getU16(&b[8]), headerLen);
    EXPECT_EQ(dbf::getU16(&b[10]), 1 + 20 + 10 + 7 + 8 + 1 + 10);
    EXPECT_EQ(static_cast<unsigned char>(b[29]), 0x7C);
    // Names are NUL-padded to 11 bytes; in a descriptor the type is at 11, the width at 16 and the
    // decimals at 17.
    EXPECT_EQ(b.substr(32, 11), std::string("NAME\0\0\0\0\0\0\0", 11));
    EXPECT_EQ(b.substr(64, 7), std::string("QTY\0\0\0\0", 7));
    EXPECT_EQ(b[64 + 11], 'N');
    EXPECT_EQ(b[64 + 16], 10);
    EXPECT_EQ(b[64 + 17], 2);
    // 0x0D ends the descriptors at headerLen - 1 = 224; 0x1A is the last byte of the file.
    EXPECT_EQ(b[headerLen - 1], 0x0D);
    EXPECT_EQ(b.back(), 0x1A);

    CreateTable("plain.dbf", {{"A", 'C', 1, 0}});
    EXPECT_EQ(Bytes("PLAIN.DBF")[0], 0x03);
    EXPECT_FALSE(std::filesystem::exists(Path("PLAIN.DBT")));
}

TEST_F(DbfTest, AppendKeepsCountDateAndEndMarkInStep) {
    CreateTable("T.DBF");
    // An old header date, to see the append stamp today's.
    CorruptByte("T.DBF", 1, 94);
    DbfTable t = Open("T.DBF");
    EXPECT_NE(t.lastUpdate(), date::today());
    for (int i = 0; i < 3; ++i) Append(t, {Value::text("R" + std::to_string(i))});
    EXPECT_EQ(t.lastUpdate(), date::today());
    std::string b = Bytes("T.DBF");
    EXPECT_EQ(dbf::getU32(&b[4]), 3u);
    // The file holds the header, three 57-byte records and the end mark.
    EXPECT_EQ(b.size(), t.headerLength() + 3u * t.recordLength() + 1);
    EXPECT_EQ(b.back(), 0x1A);
    // A write of a middle record keeps the mark where it is.
    Put(t, 2, "NAME", Value::text("X"));
    EXPECT_EQ(Bytes("T.DBF").size(), b.size());
    EXPECT_EQ(Bytes("T.DBF").back(), 0x1A);
}

// The header date is stamped by a plain write of an existing record too, not only by an append.
TEST_F(DbfTest, WriteStampsTodaysDateInTheHeader) {
    CreateTable("T.DBF");
    {
        DbfTable t = Open("T.DBF");
        Append(t, {Value::text("A")});
    }
    CorruptByte("T.DBF", 1, 94);
    DbfTable t = Open("T.DBF");
    Put(t, 1, "NAME", Value::text("B"));
    EXPECT_EQ(t.lastUpdate(), date::today());
}

// The count is taken from the file: whole records before an end mark count even past the header's
// count, and nothing after the mark counts.
TEST_F(DbfTest, CountAcceptsRecordsPastTheHeaderCountButNotStaleBytesAfterTheEndMark) {
    CreateTable("T.DBF");
    DbfTable t = Open("T.DBF");
    for (int i = 0; i < 3; ++i) Append(t, {Value::text("R")});
    t.close();
    std::string b = Bytes("T.DBF");
    const uint16_t headerLen = dbf::getU16(&b[8]), recLen = dbf::getU16(&b[10]);

    // A station appended record 3 and died before it stored the new count.
    dbf::putU32(&b[4], 2);
    SetBytes("T.DBF", b);
    t = Open("T.DBF");
    // The header says 2, but three whole records precede the end mark, so the count is 3.
    EXPECT_EQ(t.recordCount(), 3u);
    t.close();

    // An end mark followed by bytes of an older record: they are not a record.
    b.resize(headerLen + 2u * recLen);
    b += '\x1A';
    // The 0x1A plus recLen - 1 'Z's fill exactly record 3's slot, followed by six more bytes; the
    // mark at the slot's first byte stops the count at 2.
    b += std::string(recLen - 1u, 'Z');
    b += "  tail";
    SetBytes("T.DBF", b);
    t = Open("T.DBF");
    EXPECT_EQ(t.recordCount(), 2u);
    EXPECT_EQ(t.append(), 3u);  // the stale bytes are overwritten, not skipped
    t.unlockAll();
    // The append rewrote slot 3 and put the end mark at headerLen + 3*recLen, over the start of "
    // tail".
    EXPECT_EQ(Bytes("T.DBF")[headerLen + 3u * recLen], '\x1A');
    Reopen(t);
    EXPECT_EQ(t.recordCount(), 3u);
}

// recordCount follows the file, so b sees a's append at once. A record b already holds in its
// buffer stays as it was until b's lockRecord reads it again.
TEST_F(DbfTest, SharedOpenSeesAnotherStationsAppendsAndChanges) {
    CreateTable("T.DBF");
    DbfTable a = Open("T.DBF"), b = Open("T.DBF");
    EXPECT_EQ(b.recordCount(), 0u);
    Append(a, {Value::text("first")});
    EXPECT_EQ(b.recordCount(), 1u);
    EXPECT_EQ(Get(b, 1, "NAME").str().substr(0, 5), "first");
    // b holds an old copy of record 1; a changes it; b's lock brings the new one.
    b.read(1);
    Put(a, 1, "NAME", Value::text("second"));
    EXPECT_EQ(b.get(0).str().substr(0, 5), "first");
    ASSERT_TRUE(b.lockRecord(1));
    EXPECT_EQ(b.get(0).str().substr(0, 6), "second");
    b.unlockAll();
    // A record beyond the count this station last saw is still readable.
    Append(a, {Value::text("third")});
    // Record 2 reads in b even though b has not asked for the count since a appended it.
    EXPECT_EQ(Get(b, 2, "NAME").str().substr(0, 5), "third");
}

// In a shared open, write needs the record lock or the file lock, and fails with EG_LOCK
// otherwise; an exclusive open needs neither.
TEST_F(DbfTest, SharedWriteWithoutTheRecordLockIsRefused) {
    CreateTable("T.DBF");
    DbfTable t = Open("T.DBF");
    Append(t, {Value::text("A")});
    t.read(1);
    // put only fills the buffer; the lock is checked when write is called.
    t.put(0, Value::text("B"));
    EXPECT_EQ(ErrorOf([&] { t.write(); }).genCode, EG_LOCK);
    ASSERT_TRUE(t.lockFile());
    t.put(0, Value::text("B"));
    t.write();  // the file lock covers every record
    t.unlockAll();
    EXPECT_EQ(Get(t, 1, "NAME").str().substr(0, 1), "B");

    Reopen(t, OpenMode::Exclusive);
    t.read(1);
    t.put(0, Value::text("C"));
    t.write();  // nobody else can have the table open
    EXPECT_EQ(Get(t, 1, "NAME").str().substr(0, 1), "C");
}

TEST_F(DbfTest, ReadingOutsideTheTableIsAnError) {
    CreateTable("T.DBF");
    DbfTable t = Open("T.DBF");
    Append(t, {Value::text("A")});
    // Record 0, one past the count, and a number far beyond it all give EG_READ naming the file.
    for (uint32_t r : {0u, 2u, 4000000000u}) {
        SCOPED_TRACE(r);
        ErrorInfo e = ErrorOf([&] { t.read(r); });
        EXPECT_EQ(e.genCode, EG_READ);
        EXPECT_EQ(e.filename, t.path());
    }
    // Six fields, so index 6 is out of range and gives EG_ARG.
    EXPECT_EQ(ErrorOf([&] { t.get(6); }).genCode, EG_ARG);
    EXPECT_EQ(t.fieldIndex("nope"), -1);
    // fieldIndex ignores case and returns -1 for an unknown name.
    EXPECT_EQ(t.fieldIndex("dayIn"), 3);
}

// A read-only open reads normally, but put, append and lockRecord each give EG_WRITE, and the file
// keeps its bytes.
TEST_F(DbfTest, ReadOnlyOpenReadsButNeverWrites) {
    CreateTable("T.DBF");
    {
        DbfTable t = Open("T.DBF");
        Append(t, {Value::text("A")});
    }
    const std::string before = Bytes("T.DBF");
    DbfTable t;
    ASSERT_EQ(t.open(Path("T.DBF"), OpenMode::Shared, dbf::Access::ReadOnly), OpenStatus::Ok);
    t.read(1);
    EXPECT_EQ(t.get(0).str().substr(0, 1), "A");
    EXPECT_EQ(ErrorOf([&] { t.put(0, Value::text("B")); }).genCode, EG_WRITE);
    EXPECT_EQ(ErrorOf([&] { t.append(); }).genCode, EG_WRITE);
    EXPECT_EQ(ErrorOf([&] { t.lockRecord(1); }).genCode, EG_WRITE);
    EXPECT_EQ(Bytes("T.DBF"), before);
}

// Text widths run from 1 to 254 and numbers up to 17 wide; decimals must leave two places, so N
// 3,2 fails while N 3,1 and N 17,15 pass. Names are at most 10 characters, start with a non-digit
// and are unique ignoring case, and a date must be 8 wide.
TEST_F(DbfTest, CreateChecksTheFieldList) {
    struct Case {
        const char* what;
        std::vector<Field> fields;
    } cases[] = {
        {"no fields", {}},
        {"text too wide", {{"A", 'C', 255, 0}}},
        {"text width 0", {{"A", 'C', 0, 0}}},
        {"number too wide", {{"A", 'N', 18, 0}}},
        {"decimals do not fit", {{"A", 'N', 3, 2}}},
        {"name too long", {{"ABCDEFGHIJK", 'C', 1, 0}}},
        {"name starts with a digit", {{"1A", 'C', 1, 0}}},
        {"name twice", {{"A", 'C', 1, 0}, {"a", 'N', 1, 0}}},
        {"unknown type", {{"A", 'X', 1, 0}}},
        {"date of width 6", {{"A", 'D', 6, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ErrorOf([&] { CreateTable("T.DBF", c.fields); }).genCode, EG_ARG);
    }
    // No failed create leaves a file behind.
    EXPECT_FALSE(std::filesystem::exists(Path("T.DBF")));
    // The limits themselves are fine.
    CreateTable("T.DBF", {{"A", 'C', 254, 0}, {"B", 'N', 17, 15}, {"C", 'N', 3, 1}});
    DbfTable t = Open("T.DBF");
    EXPECT_EQ(t.fields()[0].width, 254);
    EXPECT_EQ(t.fields()[1].decimals, 15);
}

// create over a file in another case reuses that spelling and empties it, but fails with EG_CREATE
// while the table is open, leaving its record in place.
TEST_F(DbfTest, CreateReplacesATableButNotOneOpenElsewhere) {
    // A file made elsewhere in mixed case.
    const std::vector<Field> fields = {{"CODE", 'C', 5, 0}, {"CSNO", 'N', 10, 0}};
    std::filesystem::rename(CreateTable("T.DBF", fields), Path("Consec.dbf"));
    {
        DbfTable t = Open("CONSEC.DBF");
        Append(t, {Value::text("A")});
    }
    EXPECT_EQ(CreateTable("CONSEC.DBF", fields),
              Path("Consec.dbf"));  // the existing file, not a twin
    // These fields have no memo field, so there is no .DBT and the single entry is the table
    // itself.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);
    DbfTable t = Open("consec.DBF");
    EXPECT_EQ(t.recordCount(), 0u);
    Append(t, {Value::text("B")});
    ErrorInfo e = ErrorOf([&] { CreateTable("CONSEC.DBF", fields); });
    EXPECT_EQ(e.genCode, EG_CREATE);
    EXPECT_EQ(t.recordCount(), 1u);
}

// open matches names without regard to case and accepts a backslash separator; path() gives the
// spelling on disk.
TEST_F(DbfTest, OpenFindsTheFileWhateverTheCaseAndSeparator) {
    CreateTable("Wdata1.dbf");  // created as WDATA1.DBF
    for (const std::string& p : {Path("wdata1.dbf"), Path("WDATA1.DBF"), dir_ + "\\Wdata1.DBF"}) {
        SCOPED_TRACE(p);
        DbfTable t;
        EXPECT_EQ(t.open(p, OpenMode::Shared), OpenStatus::Ok);
        EXPECT_EQ(t.path(), Path("WDATA1.DBF"));
    }
    DbfTable t;
    EXPECT_EQ(t.open(Path("WDATA2.DBF"), OpenMode::Shared), OpenStatus::NotFound);
    // A missing file and a missing folder both give NotFound, while a directory given as the table
    // throws EG_OPEN.
    EXPECT_EQ(t.open(Path("nodir/WDATA1.DBF"), OpenMode::Shared), OpenStatus::NotFound);
    EXPECT_EQ(ErrorOf([&] { t.open(dir_, OpenMode::Shared); }).genCode, EG_OPEN);
}

}  // namespace
}  // namespace wb::dbftest
