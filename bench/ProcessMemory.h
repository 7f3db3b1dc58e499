#pragma once
// The process's resident memory, as the benchmarks report it.
#include <fstream>
#include <string>

namespace varnel::bench {

// A field of /proc/self/status in kB: "VmRSS:" (resident now) or "VmHWM:" (the peak so far);
// 0 when the system has no such field.
inline double StatusKb(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word) {
    if (word == key) {
      double kb = 0;
      status >> kb;
      return kb;
    }
    status.ignore(1 << 16, '\n');
  }
  return 0;
}

// The same in MiB.
inline double ResidentMiB(const char* key = "VmRSS:") {
  return StatusKb(key) / 1024;
}

}  // namespace varnel::bench
