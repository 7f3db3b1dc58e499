// The token reader of the text files. Any text must read token by token to its end or stop
// at a bad token with "Invalid numeric input"; every read moves on, every number read is
// finite, and reading pairs gives the same tokens two by two.
#include <cmath>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "text/Errors.h"
#include "text/TextFile.h"

namespace varnel::fuzz {
namespace {

bool IsInvalidInput(const EInOutError& e) {
  return std::string_view(e.what()) == "Invalid numeric input";
}

}  // namespace

void TokensOneInput(Bytes data) {
  const std::string text = AsText(data);

  // Every token until the end.
  std::vector<double> tokens;
  bool bad = false;
  {
    TextFileReader r = TextFileReader::FromText(text);
    try {
      while (!r.AtEndOfFile()) {
        tokens.push_back(r.ReadNumberToken());
        FUZZ_CHECK(std::isfinite(tokens.back()));
        FUZZ_CHECK(tokens.size() <= text.size());  // every read takes at least one character
      }
    } catch (const EInOutError& e) {
      FUZZ_CHECK(IsInvalidInput(e));
      bad = true;
    }
  }

  // Pairs of the same tokens; an unpaired last token, or the 0 read at the very end, makes none.
  {
    TextFileReader r = TextFileReader::FromText(text);
    std::vector<double> xs, ys;
    try {
      r.ReadPairs(xs, ys);
      FUZZ_CHECK(!bad);
    } catch (const EInOutError& e) {
      FUZZ_CHECK(IsInvalidInput(e));
      FUZZ_CHECK(bad);
    }
    FUZZ_CHECK(xs.size() == ys.size());
    FUZZ_CHECK(2 * xs.size() <= tokens.size());
    if (!bad) FUZZ_CHECK(2 * xs.size() + 2 >= tokens.size());
    for (size_t i = 0; i < xs.size(); ++i) {
      FUZZ_CHECK(xs[i] == tokens[2 * i]);
      FUZZ_CHECK(ys[i] == tokens[2 * i + 1]);
    }
  }

  // One token per line, as the line table and the coefficients are read, as numbers and as
  // whole numbers: a line is read at most once.
  for (const bool integers : {false, true}) {
    TextFileReader r = TextFileReader::FromText(text);
    size_t lines = 0;
    try {
      while (!r.AtEndOfFile()) {
        if (integers) {
          r.ReadIntegerToken();
        } else {
          FUZZ_CHECK(std::isfinite(r.ReadNumberToken()));
        }
        r.SkipLine();
        FUZZ_CHECK(++lines <= text.size());
      }
    } catch (const EInOutError& e) {
      FUZZ_CHECK(IsInvalidInput(e));
    }
  }
}

}  // namespace varnel::fuzz

VARNEL_FUZZ_TARGET(varnel::fuzz::TokensOneInput)
