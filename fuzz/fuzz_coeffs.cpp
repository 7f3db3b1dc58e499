// "Coeffs.txt": any text must read (or stop with the input/output error, naming the file)
// into finite values; the table read writes a file that reads back to the values written,
// each within the rounding of its column, and writing that again gives the same bytes.
#include <cmath>
#include <string_view>

#include "FuzzCheck.h"
#include "curves/Coeffs.h"
#include "text/Errors.h"

namespace varnel::fuzz {
namespace {

// What a value becomes when written with `decimals` and read back: within half a unit of
// the last decimal, or (for numbers too large for decimals to matter) within the last few
// bits of the double.
bool ReadsBackAsWritten(double read, double written, int decimals) {
  const double half = 0.5 * std::pow(10.0, -decimals);
  return std::fabs(read - written) <= half * (1 + 1e-9) + std::fabs(written) * 1e-15;
}

}  // namespace

void CoeffsOneInput(Bytes data) {
  TCoeffTable table;
  try {
    ParseCoeffsText(AsText(data), "Coeffs.txt", table);
  } catch (const EInOutError& e) {
    FUZZ_CHECK(std::string_view(e.what()).find("Coeffs.txt") != std::string_view::npos);
  }
  FUZZ_CHECK(table.CoeffCount() <= kMaxCoeffCount);
  for (const TCoeffInfo& c : table.Coeffs) FUZZ_CHECK(std::isfinite(c.k) && std::isfinite(c.S) && std::isfinite(c.F));

  const std::string saved = CoeffsFileText(table);
  TCoeffTable again;
  try {
    ParseCoeffsText(saved, "Coeffs.txt", again);
  } catch (const std::exception&) {
    FUZZ_CHECK(!"a saved table reads back");
  }
  FUZZ_CHECK(again.CoeffCount() == table.CoeffCount());
  for (size_t r = 0; r < table.Coeffs.size(); ++r) {
    const TCoeffInfo& a = again.Coeffs[r];
    const TCoeffInfo& w = table.Coeffs[r];
    FUZZ_CHECK(ReadsBackAsWritten(a.k, w.k, 2));
    FUZZ_CHECK(ReadsBackAsWritten(a.S, w.S, 3));
    FUZZ_CHECK(ReadsBackAsWritten(a.F, w.F, 0));
  }
  FUZZ_CHECK(CoeffsFileText(again) == saved);
}

}  // namespace varnel::fuzz

VARNEL_FUZZ_TARGET(varnel::fuzz::CoeffsOneInput)
