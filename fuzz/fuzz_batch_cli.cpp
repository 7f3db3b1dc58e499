// The command line of varnel-batch. The input is split at NUL bytes into arguments. Any
// arguments must give help, the version, a usage error (status 2) or settings that a run
// can take: files named, a finite positive tolerance, line numbers from 1, a thread count
// in range. Nothing printed may hold a control character but the line end, nor anything
// that is not UTF-8, whatever the arguments hold.
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "batch/BatchCommand.h"

namespace varnel::fuzz {
namespace {

constexpr size_t kMaxArguments = 24;

bool TerminalClean(std::string_view text) {
  if (TerminalText(text, true) != text) return false;
  for (unsigned char c : text)
    if ((c < 0x20 && c != '\n') || c == 0x7F) return false;
  return true;
}

}  // namespace

void BatchCliOneInput(Bytes data) {
  const std::string text = AsText(data);
  // The sanitiser on its own: it always gives clean text, and leaves clean text as it is.
  const std::string shown = TerminalText(text);
  FUZZ_CHECK(TerminalClean(shown) && shown.find('\n') == std::string::npos);
  FUZZ_CHECK(TerminalText(shown) == shown);

  std::vector<std::string> args = {"varnel-batch"};
  for (size_t at = 0; at <= text.size() && args.size() <= kMaxArguments;) {
    const size_t nul = text.find('\0', at);
    const size_t end = nul == std::string::npos ? text.size() : nul;
    args.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::ostringstream out, err;
  const BatchCommandLine c = ParseBatchCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
  FUZZ_CHECK(TerminalClean(out.str()));
  FUZZ_CHECK(TerminalClean(err.str()));
  FUZZ_CHECK(c.Exit == -1 || c.Exit == kBatchOk || c.Exit == kBatchUsage);
  if (c.Exit == kBatchUsage) FUZZ_CHECK(!err.str().empty());
  if (c.Exit != -1) return;
  const BatchSettings& s = c.Settings;
  FUZZ_CHECK(!c.Files.empty());
  FUZZ_CHECK(std::isfinite(s.Tolerance) && s.Tolerance > 0);
  FUZZ_CHECK(s.RangeLast == 0 ? s.RangeFirst == 1 : s.RangeFirst >= 1 && s.RangeLast >= 1);
  FUZZ_CHECK(s.RangeFirst <= 1000000 && s.RangeLast <= 1000000);
  FUZZ_CHECK(s.Jobs >= 0 && s.Jobs <= 4096);
  FUZZ_CHECK(s.Groups.ColdFrom >= 0 && s.Groups.HotTo <= 1000000);
}

}  // namespace varnel::fuzz

VARNEL_FUZZ_TARGET(varnel::fuzz::BatchCliOneInput)
