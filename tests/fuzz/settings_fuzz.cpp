// libFuzzer target: arbitrary bytes as a settings file. The file must read back byte for
// byte (every line kept with its own end), and a value set on it must read back after the
// rewrite, whatever lines surround it. A crash, a sanitizer report or a broken round trip is
// a finding. Build and run as tests/fuzz/open_fuzz.cpp says.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/inifile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    wb::IniFile ini = wb::IniFile::parse(bytes);
    if (ini.bytes() != bytes) std::abort();  // a file read and written unchanged
    for (const std::string& line : ini.lines()) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        (void)ini.get("Comm", std::string_view(line).substr(0, eq));
    }
    ini.set("Soak", "Key", "value 1");
    const wb::IniFile again = wb::IniFile::parse(ini.bytes());
    if (again.get("Soak", "Key") != "value 1") std::abort();
    return 0;
}
