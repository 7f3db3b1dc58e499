#pragma once
// The fuzz targets of the readers of outside files. Each target is one function that takes
// any bytes and checks what must hold for them; FUZZ_CHECK states one such property.
//
// Built for libFuzzer, a broken property aborts, so the fuzzer keeps the input. Built for
// the test suite (VARNEL_FUZZ_REPLAY), it raises FuzzFinding instead, and the replay test
// names the input that broke it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <stdexcept>
#include <string>

namespace varnel::fuzz {

struct FuzzFinding : std::logic_error {
  using std::logic_error::logic_error;
};

[[noreturn]] inline void Broken(const char* what, const char* file, int line) {
#ifdef VARNEL_FUZZ_REPLAY
  throw FuzzFinding(std::string("broken: ") + what + " (" + file + ":" + std::to_string(line) + ")");
#else
  std::fprintf(stderr, "broken: %s (%s:%d)\n", what, file, line);
  std::abort();
#endif
}

using Bytes = std::span<const std::uint8_t>;

inline std::string AsText(Bytes data) {
  return std::string(reinterpret_cast<const char*>(data.data()), data.size());
}

// One function per target.
void SpectrsOneInput(Bytes data);
void TokensOneInput(Bytes data);
void IvCsvOneInput(Bytes data);
void IvDatOneInput(Bytes data);
void LineTableOneInput(Bytes data);
void CoeffsOneInput(Bytes data);
void BatchCliOneInput(Bytes data);
void FilteredCsvOneInput(Bytes data);
void PeakFilesOneInput(Bytes data);
void ProbeOneInput(Bytes data);

}  // namespace varnel::fuzz

#define FUZZ_CHECK(cond)                                            \
  do {                                                              \
    if (!(cond)) ::varnel::fuzz::Broken(#cond, __FILE__, __LINE__); \
  } while (0)

// The libFuzzer entry of a target; nothing in the test suite's build.
#ifdef VARNEL_FUZZ_REPLAY
#define VARNEL_FUZZ_TARGET(function)
#else
#define VARNEL_FUZZ_TARGET(function)                                                  \
  extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { \
    function(::varnel::fuzz::Bytes(data, size));                                      \
    return 0;                                                                         \
  }
#endif
