#include "shell/data_folder.h"

#include <cstdlib>
#include <filesystem>

namespace wb::shell {

namespace fs = std::filesystem;

std::string dataFolder(const std::string& exe) {
    std::error_code ec;
    if (const char* dir = std::getenv("WB_INSTALL_DIR"); dir && *dir) return dir;
    // The program file itself, links resolved, so a link in another bin folder still
    // finds the share folder of the copy it points at.
    const fs::path self = fs::weakly_canonical(exe, ec);
    if (ec) return {};
    const fs::path bin = self.parent_path();
    const fs::path share = bin.parent_path() / "share" / "weighbridge";
    if (fs::is_directory(share / "library", ec)) return share.string();
    for (fs::path at = bin; !at.empty(); at = at.parent_path()) {
        if (fs::is_directory(at / "install" / "library", ec)) return (at / "install").string();
        if (at == at.root_path()) break;
    }
    return {};
}

}  // namespace wb::shell
