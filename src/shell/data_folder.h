// Where a program finds the shared files of a new installation (pictures, forms, report
// definitions): the folder holding library/, forms/ and reports/.
//
// dataFolder(exe) for the program file `exe`, first that exists:
//   - WB_INSTALL_DIR, when set (a site that keeps its own copy);
//   - <bin>/../share/weighbridge beside the program's bin folder (an installed copy);
//   - install/ in the program's folder or any folder above it (a build folder inside the
//     source tree; the build makes build/install point at the sources otherwise).
// "" when none is found. No variable is needed for an installed copy or a build.
#pragma once

#include <string>

namespace wb::shell {

std::string dataFolder(const std::string& exe);

}  // namespace wb::shell
