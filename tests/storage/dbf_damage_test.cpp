// Damaged table files: each gives an Error naming the file and the fault, never a crash,
// and a file that could not be read sanely is never written to.
#include <functional>
#include <random>

#include "storage/dbf_fixture.h"

namespace wb::dbftest {
namespace {

// Rebuilds a known table before each test so every damage case can hit fixed offsets: descriptors
// start at 32 and 64, the end-of-fields byte is at 96 and records start at 97. With the end mark
// the sound file is 97 + 3*16 + 1 = 146 bytes.
class DbfDamageTest : public DbfTest {
  protected:
    // A sound table of two fields and three records: header 32 + 2*32 + 1 = 97 bytes,
    // records of 1 + 10 + 5 = 16 bytes.
    void SetUp() override {
        // The base SetUp makes the fresh folder first; Path and so CreateTable depend on it.
        DbfTest::SetUp();
        CreateTable("T.DBF", {{"NAME", 'C', 10, 0}, {"QTY", 'N', 5, 0}});
        DbfTable t = Open("T.DBF");
        // Append writes each record and releases its lock, so the table is left with no locks
        // held.
        for (int i = 0; i < 3; ++i) Append(t, {Value::text("R"), Num(i)});
    }
    // 32 bytes of file header, two 32-byte field descriptors and one end-of-fields byte.
    static constexpr size_t kHeaderLen = 97;
    // One deleted-flag byte, then NAME's 10 bytes and QTY's 5.
    static constexpr size_t kRecLen = 16;

    // Reads the whole file, patches a 16-bit word in the copy and writes it all back; used for the
    // header length at 8 and the record length at 10.
    void SetU16(size_t off, uint16_t v) {
        std::string b = Bytes("T.DBF");
        dbf::putU16(&b[off], v);
        SetBytes("T.DBF", b);
    }
    // Same as SetU16 for a 32-bit word; used for the record count at 4.
    void SetU32(size_t off, uint32_t v) {
        std::string b = Bytes("T.DBF");
        dbf::putU32(&b[off], v);
        SetBytes("T.DBF", b);
    }
};

TEST_F(DbfDamageTest, EachKindOfDamageIsNamed) {
    // Offsets in the cases follow the layout: 80 falls inside the second descriptor (64 to 95),
    // and 64 + 17 is QTY's decimals byte, set to 5 against a width of 5. A cut to 97 + 48 - 4 =
    // 141 bytes leaves (141 - 97) / 16 = 2 whole records, hence "holds 2".
    struct Case {
        const char* what;
        std::function<void()> damage;
        const char* says;  // part of the description
    } cases[] = {
        {"empty file", [this] { Truncate("T.DBF", 0); }, "truncated header"},
        {"cut inside the file header", [this] { Truncate("T.DBF", 20); }, "truncated header"},
        {"cut inside the descriptors", [this] { Truncate("T.DBF", 50); }, "truncated header"},
        {"not a table", [this] { CorruptByte("T.DBF", 0, 'P'); }, "not a dBASE III table"},
        {"record length 0", [this] { SetU16(10, 0); }, "record length 0"},
        {"record length wrong", [this] { SetU16(10, 17); }, "does not match the fields"},
        {"record length huge", [this] { SetU16(10, 65535); }, "does not match the fields"},
        {"header length 0", [this] { SetU16(8, 0); }, "too small"},
        {"header length past the file", [this] { SetU16(8, 60000); }, "truncated header"},
        {"header length cuts a descriptor", [this] { SetU16(8, 80); }, "run past"},
        {"end-of-fields mark missing", [this] { CorruptByte("T.DBF", 96, 'X'); }, "run past"},
        {"empty field name", [this] { CorruptByte("T.DBF", 32, 0); }, "empty name"},
        {"control byte in a name", [this] { CorruptByte("T.DBF", 33, 7); }, "0x07"},
        {"unknown field type", [this] { CorruptByte("T.DBF", 32 + 11, 'Q'); }, "unknown type"},
        {"numeric decimals past the width", [this] { CorruptByte("T.DBF", 64 + 17, 5); },
         "decimals"},
        {"count beyond the file", [this] { SetU32(4, 1000); }, "holds 3"},
        {"last record cut short", [this] { Truncate("T.DBF", kHeaderLen + 3 * kRecLen - 4); },
         "holds 2"},
        {"file shorter than its header", [this] { Truncate("T.DBF", kHeaderLen - 1); },
         "truncated header"},
    };
    // Each case starts again from this snapshot, so one case's damage never carries into the next.
    const std::string sound = Bytes("T.DBF");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetBytes("T.DBF", sound);
        c.damage();
        // The damaged bytes are kept so that, after both opens, the file can be shown to be
        // unchanged.
        const std::string damaged = Bytes("T.DBF");
        // Both modes must refuse, so each mode's open must check the file the same way.
        for (OpenMode mode : {OpenMode::Shared, OpenMode::Exclusive}) {
            DbfTable t;
            ErrorInfo e = ErrorOf([&] { t.open(Path("T.DBF"), mode); });
            EXPECT_EQ(e.genCode, EG_CORRUPTION);
            EXPECT_EQ(e.filename, Path("T.DBF"));
            EXPECT_NE(e.description.find(c.says), std::string::npos) << e.description;
            // A refused open leaves the table closed and unusable.
            EXPECT_FALSE(t.isOpen());
        }
        // Neither refused open wrote anything, not even a date stamp or a repaired count.
        EXPECT_EQ(Bytes("T.DBF"), damaged);
    }
}

// Random damage to the header and the first record: every open either fails with an
// Error or gives a table whose every record and field can be read.
TEST_F(DbfDamageTest, RandomHeaderDamageNeverCrashes) {
    const std::string sound = Bytes("T.DBF");
    // The seed is printed in the trace; mt19937 is deterministic, so the same seed replays the
    // same rounds.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    int opened = 0, refused = 0;
    for (int round = 0; round < 1500; ++round) {
        std::string b = sound;
        // One to four bytes are changed in each round.
        int hits = 1 + static_cast<int>(rng() % 4);
        // Offsets fall in [0, 113), the header plus the first record; each byte gets a random
        // value.
        for (int i = 0; i < hits; ++i) b[rng() % (kHeaderLen + kRecLen)] = static_cast<char>(rng());
        // One round in eight also cuts the file to a random length from 0 to 145.
        if (rng() % 8 == 0) b.resize(rng() % b.size());
        SetBytes("T.DBF", b);
        DbfTable t;
        try {
            // A status other than Ok ends the round without counting it as opened or refused.
            if (t.open(Path("T.DBF"), OpenMode::Shared) != OpenStatus::Ok) continue;
            ++opened;
            // Reading every record and field is part of the check; an Error thrown here counts as
            // a refusal, like one from open.
            for (uint32_t r = 1; r <= t.recordCount(); ++r) {
                t.read(r);
                for (int f = 0; f < t.fieldCount(); ++f) t.get(f);
            }
        } catch (const Error& e) {
            ++refused;
            // Every Error, from open or from a read, must name the file.
            EXPECT_EQ(e.info().filename, Path("T.DBF"));
        }
        // The file must be unchanged whether the open succeeded or was refused.
        EXPECT_EQ(Bytes("T.DBF"), b);
    }
    // Both counts must be positive, so both outcomes were exercised in the 1500 rounds.
    EXPECT_GT(refused, 0);
    EXPECT_GT(opened, 0);
}

}  // namespace
}  // namespace wb::dbftest
