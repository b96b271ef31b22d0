#pragma once
// What a test measures of the work it bounds: the memory the case under
// test itself takes at its peak, which other work on the machine does not
// raise. (Times are no outcome: bench/ measures them.)
//
// The process's peak alone compares nothing once an earlier case in the
// same process (a table's heavier row, a whole binary run) has set it
// higher than the bound: so each measure frees what the allocator keeps,
// puts the process's peak back to what it holds now (Linux: "5" written to
// /proc/self/clear_refs resets VmHWM) and reads the peak from there.

#include <gtest/gtest.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <string>

class PeakMemory {
public:
    PeakMemory() {
        // Freed memory the allocator keeps would be taken again unseen.
        malloc_trim(0);
        std::ofstream reset("/proc/self/clear_refs");
        reset << "5" << std::flush;
        if (!reset) ADD_FAILURE() << "cannot reset the process's peak memory (/proc/self/clear_refs): " << std::strerror(errno);
        start_ = Status("VmHWM:");
    }
    // How far the process's peak rose above what it held when the measure began.
    long long Rise() const { return Status("VmHWM:") - start_; }

private:
    // A size line of /proc/self/status ("VmHWM:   1234 kB"), in bytes.
    static long long Status(const std::string& Name) {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);) {
            if (line.compare(0, Name.size(), Name) != 0) continue;
            const std::size_t digits = line.find_first_not_of(" \t", Name.size());
            long long kB = 0;
            if (digits != std::string::npos &&
                std::from_chars(line.data() + digits, line.data() + line.size(), kB).ec == std::errc())
                return kB * 1024;
        }
        ADD_FAILURE() << "no " << Name << " in /proc/self/status";
        return 0;
    }
    long long start_ = 0;
};
