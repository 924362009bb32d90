// One headless station of the soak: logs in to an installation and works its forms in a loop
// as an operator would (weigh trucks in and out with random weights, prices, deductions and
// settlement splits; edit finished tickets; give and take loans and mark or unmark them; add
// production lines), until a deadline.
//
// Every document whose save returned true is appended to the station's journal at once, one
// line each ("W kind ticket step", "M kind number", "P number"), so that the checker can
// tell what was committed before a kill -9. A save the form refused is counted, not logged.
#pragma once

#include <cstdint>
#include <string>

namespace soak {

struct StationConfig {
    std::string settings;  // the installation's RIGEL.INI
    std::string user, password;
    std::string journal;  // appended to
    int number = 1;       // the station's number: its trucks are its own
    uint64_t seed = 1;
    double deadline = 0;  // CLOCK_MONOTONIC seconds
};

// Runs until the deadline; the exit code of the station process (0, or 1 when it could not
// log in or open its forms at all).
int runStation(const StationConfig& c);

// CLOCK_MONOTONIC in seconds.
double monotonicSeconds();

}  // namespace soak
