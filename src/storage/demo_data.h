// A small demonstration data set for a new installation: suppliers and farmers, customers,
// products with their units and prices, units with their rates, warehouses, moisture,
// impurity and quality grades, and trucks with their drivers. Thai names and places, stored
// as code page 874.
//
// addDemoData() appends the records to the code tables in `codesDir`, which must exist (the
// installer creates them empty first); each table is opened exclusively for the time of its
// appends. Index files are not touched: the installer builds them afterwards. Throws
// wb::Error when a table is missing, in use or cannot be written.
#pragma once

#include <string>

namespace wb::demo {

void addDemoData(const std::string& codesDir);

}  // namespace wb::demo
