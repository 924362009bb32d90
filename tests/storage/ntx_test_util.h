// Helpers shared by the NTX tests: a scratch folder, whole-index walks and byte patches.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "storage/ntx.h"

namespace ntxtest {

struct TempDir {
    std::string dir;
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "ntxtest.XXXXXX").string();
        char* d = ::mkdtemp(tmpl.data());
        if (!d) throw std::runtime_error("mkdtemp failed");
        dir = d;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string file(const std::string& name) const { return dir + "/" + name; }
};

// Every entry from top to eof.
inline std::vector<wb::NtxEntry> walk(wb::NtxIndex& ix) {
    std::vector<wb::NtxEntry> out;
    wb::NtxIndex::Lock g(ix, wb::NtxIndex::Lock::Read);
    for (ix.top(); !ix.eof(); ix.skip(1)) out.push_back({ix.key(), ix.recno()});
    return out;
}

// Every entry from bottom back to bof, in reverse.
inline std::vector<wb::NtxEntry> walkBack(wb::NtxIndex& ix) {
    std::vector<wb::NtxEntry> out;
    wb::NtxIndex::Lock g(ix, wb::NtxIndex::Lock::Read);
    ix.bottom();
    if (ix.eof()) return out;
    do out.insert(out.begin(), {ix.key(), ix.recno()});
    while (ix.skip(-1) == 1);
    return out;
}

inline void patch(const std::string& path, uint64_t off, const std::string& bytes) {
    int fd = ::open(path.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(off)),
              static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}
inline std::string le16(uint16_t v) {
    return {char(v & 0xFF), char(v >> 8)};
}
inline std::string le32(uint32_t v) {
    return {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
}

inline std::string readBytes(const std::string& path, uint64_t off, size_t len) {
    std::string s(len, '\0');
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return {};
    ssize_t r = ::pread(fd, s.data(), len, static_cast<off_t>(off));
    ::close(fd);
    s.resize(r < 0 ? 0 : static_cast<size_t>(r));
    return s;
}

// A seed from WB_SEED when set, else a fresh one; printed so that a failure can be replayed.
inline uint32_t seed(const char* what) {
    uint32_t s;
    if (const char* e = std::getenv("WB_SEED"))
        s = static_cast<uint32_t>(std::strtoul(e, nullptr, 10));
    else
        s = std::random_device{}();
    std::printf("[ seed     ] %s: WB_SEED=%u\n", what, s);
    return s;
}

}  // namespace ntxtest
