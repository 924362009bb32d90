// Test fixture for the table layer: a fresh folder per test and verbs that speak of
// tables (create, append, put, reopen) and of damage done to their files (truncate,
// corrupt a byte), so each test reads as a short scenario.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/date.h"
#include "base/error.h"
#include "base/value.h"
#include "storage/dbf.h"
#include "support/error_of.h"

namespace wb::dbftest {

using dbf::DbfTable;
using dbf::Field;
using dbf::OpenMode;
using dbf::OpenStatus;

// A table with one field of every type.
inline std::vector<Field> allTypes() {
    return {{"name", 'C', 20, 0}, {"qty", 'N', 10, 2}, {"weight", 'N', 7, 0},
            {"dayin", 'D', 8, 0}, {"paid", 'L', 1, 0}, {"note", 'M', 10, 0}};
}

inline Value Num(double v, int w = 10, int d = 0) {
    return Value::number(v, w, d);
}
inline Value Day(int y, int m, int d) {
    return Value::date(date::fromYmd(y, m, d));
}

class DbfTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/wb_dbf_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string Path(const std::string& name) const { return dir_ + "/" + name; }

    std::string CreateTable(const std::string& name, std::vector<Field> fields = allTypes()) {
        return DbfTable::create(Path(name), std::move(fields));
    }

    // Opens and expects success.
    DbfTable Open(const std::string& name, OpenMode mode = OpenMode::Shared) {
        DbfTable t;
        EXPECT_EQ(t.open(Path(name), mode), OpenStatus::Ok);
        return t;
    }

    // Appends a record with these values (by field order), writes it, releases its lock.
    uint32_t Append(DbfTable& t, const std::vector<Value>& values) {
        uint32_t r = t.append();
        EXPECT_NE(r, 0u);
        for (size_t i = 0; i < values.size(); ++i) t.put(static_cast<int>(i), values[i]);
        t.write();
        t.unlockRecord(r);
        return r;
    }

    // Changes one field of a record the way a station does: lock, read, put, write, unlock.
    bool Put(DbfTable& t, uint32_t recno, const std::string& field, const Value& v) {
        EXPECT_TRUE(t.lockRecord(recno));
        t.read(recno);
        bool whole = t.put(t.fieldIndex(field), v);
        t.write();
        t.commit();
        t.unlockRecord(recno);
        return whole;
    }

    Value Get(DbfTable& t, uint32_t recno, const std::string& field) {
        t.read(recno);
        return t.get(t.fieldIndex(field));
    }

    void Reopen(DbfTable& t, OpenMode mode = OpenMode::Shared) {
        std::string p = t.path();
        t.close();
        ASSERT_EQ(t.open(p, mode), OpenStatus::Ok);
    }

    std::string Bytes(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void SetBytes(const std::string& name, const std::string& bytes) {
        std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    void Truncate(const std::string& name, uint64_t size) {
        std::filesystem::resize_file(Path(name), size);
    }
    void CorruptByte(const std::string& name, size_t offset, char value) {
        std::string b = Bytes(name);
        ASSERT_LT(offset, b.size());
        b[offset] = value;
        SetBytes(name, b);
    }

    std::string dir_;
};

using wb::testing::ErrorOf;

}  // namespace wb::dbftest
