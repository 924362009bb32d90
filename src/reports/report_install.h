// The report definitions of a new installation.
//
// installReports(codes, from, why) copies every definition file "<CODE>.txt" of the folder
// `from` into the code-table folder `codes` (a file already there is kept: a site may have
// changed it) and adds a REPLIST row for each code not yet listed, named by the file's first
// line "* name" (code page 874). The REPLIST index is not touched: the installer builds the
// indexes afterwards. A missing `from` folder installs nothing and returns true; false with
// `why` when a file cannot be copied or REPLIST cannot be written.
#pragma once

#include <string>

namespace wb::reports {

bool installReports(const std::string& codes, const std::string& from, std::string* why);

}  // namespace wb::reports
