// Platform figures for the error report: the program file, its running time and memory, and
// the machine (processor, memory, free resources, operating system, running programs).
//
// Every query answers from what the system offers and never throws: a figure it cannot
// read is 0 (or an empty text). The Linux answers live in sysinfo_linux.cpp; a port to
// another system is one more file behind this header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wb::shell {

struct ProgramFacts {
    std::string path;   // the running program file
    uint64_t size = 0;  // its size in bytes
    int bits = 0;       // 32 or 64
    int64_t secondsRunning = 0;
    uint64_t residentBytes = 0;      // memory in use now
    uint64_t peakResidentBytes = 0;  // highest memory use so far
};

struct MachineFacts {
    std::string cpuName;
    int cpuMhz = 0;
    uint64_t memoryBytes = 0;  // physical memory
    // Free resources in percent. System: memory still available to programs. Gdi: this
    // program's free file descriptor slots (handles, as GDI objects were). User: free
    // process slots of the system (the shared table, as the USER heap was).
    int freeSystemPercent = 0;
    int freeGdiPercent = 0;
    int freeUserPercent = 0;
    std::string osRelease;                  // kernel name and release, e.g. "Linux 6.1.0-18-amd64"
    std::string osBuild;                    // kernel build text
    int processCount = 0;                   // running programs (kernel threads are not programs)
    std::vector<std::string> processNames;  // at most the number asked for
};

// The processor's name; "" when unknown.
std::string getcpu();

ProgramFacts programFacts();
// Lists at most maxNames running programs by name (processCount counts all of them).
MachineFacts machineFacts(size_t maxNames);

}  // namespace wb::shell
