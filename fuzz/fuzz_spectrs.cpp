// libFuzzer target for the spectra container reader. Any input must either be read, with
// every curve handed out whole, or be rejected with "Wrong file format" leaving the reader
// as it was; a shown date or time may fail with its conversion error. Anything else (a
// crash, a sanitizer report, another exception, a broken invariant) is a finding.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "container/SpectrsReader.h"
#include "text/Errors.h"

namespace {
using varnel::EConvertError;
using varnel::EFileFormatError;
using varnel::TCurveInfo;
using varnel::TLocaleFormats;
using varnel::TSpectrsReader;

// One curve, no attributes, one point in one layer.
constexpr std::uint8_t kGoodFile[] = {'S', 'P', 'C', 'S', 1, 0, 0, 0,  // magic, one curve
                                      0,   0,   0,   0,                // no attributes
                                      0,   0,   0,   0,                // no plug-ins
                                      1,   0,   0,   0,                // dwSize
                                      0,   0,   0,   0,                // dwCount
                                      1,   0,   0,   0,                // dwLayers
                                      0,   0,   128, 63,               // X: 1.0
                                      0,   0,   0,   64};              // Y: 2.0

void Check(bool ok) {
  if (!ok) std::abort();
}

bool IsConversionText(const char* what) {
  return std::strcmp(what, "Invalid argument to date encode") == 0 ||
         std::strcmp(what, "Invalid argument to time encode") == 0;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TSpectrsReader reader(TLocaleFormats{',', "%d.%m.%Y", "%H:%M:%S"});
  reader.ReadBuffer(kGoodFile);
  try {
    reader.ReadBuffer(std::span<const std::uint8_t>(data, size));
  } catch (const EFileFormatError& e) {
    Check(std::strcmp(e.what(), "Wrong file format") == 0);
    Check(reader.CurveCount() == 1);
    const TCurveInfo kept = reader.GetCurveInfo(0);
    Check(kept.PointsData.XValues.size() == 1 && kept.PointsData.XValues[0] == 1.0f);
    Check(kept.PointsData.YValues.size() == 1 && kept.PointsData.YValues[0].size() == 1);
    return 0;
  }
  for (int c = 1; c < reader.CurveCount(); ++c) {
    try {
      const TCurveInfo info = reader.GetCurveInfo(c);
      const auto& curve = reader.Curve(c).data;
      Check(info.PointsData.XValues.size() == curve.dwSize);
      Check(info.PointsData.YValues.size() == curve.dwLayers);
      for (const auto& layer : info.PointsData.YValues) Check(layer.size() == curve.dwSize);
    } catch (const EConvertError& e) {
      Check(IsConversionText(e.what()));
    }
  }
  return 0;
}
