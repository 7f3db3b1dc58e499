// The spectra container reader. Any input must either be read, with every curve handed out
// whole and its layers within what the file's size pays for, or be rejected with "Wrong file
// format" leaving the reader as it was; a shown date or time may fail with its conversion
// error. Anything else (a crash, a sanitizer report, another exception, a broken property)
// is a finding.
#include <cstring>

#include "FuzzCheck.h"
#include "container/SpectrsReader.h"
#include "text/Errors.h"

namespace varnel::fuzz {
namespace {

// One curve, no attributes, one point in one layer.
constexpr std::uint8_t kGoodFile[] = {'S', 'P', 'C', 'S', 1, 0, 0, 0,  // magic, one curve
                                      0,   0,   0,   0,                // no attributes
                                      0,   0,   0,   0,                // no plug-ins
                                      1,   0,   0,   0,                // dwSize
                                      0,   0,   0,   0,                // dwCount
                                      1,   0,   0,   0,                // dwLayers
                                      0,   0,   128, 63,               // X: 1.0
                                      0,   0,   0,   64};              // Y: 2.0

bool IsConversionText(const char* what) {
  return std::strcmp(what, "Invalid argument to date encode") == 0 ||
         std::strcmp(what, "Invalid argument to time encode") == 0;
}

}  // namespace

void SpectrsOneInput(Bytes data) {
  TSpectrsReader reader(TLocaleFormats{',', "%d.%m.%Y", "%H:%M:%S"});
  reader.ReadBuffer(kGoodFile);
  try {
    reader.ReadBuffer(data);
  } catch (const EFileFormatError& e) {
    FUZZ_CHECK(std::strcmp(e.what(), "Wrong file format") == 0);
    FUZZ_CHECK(reader.CurveCount() == 1);
    const TCurveInfo kept = reader.GetCurveInfo(0);
    FUZZ_CHECK(kept.PointsData.XValues.size() == 1 && kept.PointsData.XValues[0] == 1.0f);
    FUZZ_CHECK(kept.PointsData.YValues.size() == 1 && kept.PointsData.YValues[0].size() == 1);
    return;
  }
  std::uint64_t layers = 0;
  for (int c = 1; c < reader.CurveCount(); ++c) {
    const auto& curve = reader.Curve(c).data;
    layers += curve.dwLayers;
    try {
      const TCurveInfo info = reader.GetCurveInfo(c);
      FUZZ_CHECK(info.PointsData.XValues.size() == curve.dwSize);
      FUZZ_CHECK(info.PointsData.YValues.size() == curve.dwLayers);
      for (const auto& layer : info.PointsData.YValues) FUZZ_CHECK(layer.size() == curve.dwSize);
    } catch (const EConvertError& e) {
      FUZZ_CHECK(IsConversionText(e.what()));
    }
  }
  // Layers take memory even without points: no more than the file's size pays for.
  FUZZ_CHECK(layers * sizeof(TSingleArray) <= data.size() + TByteCursor::kBookkeepingAllowance);
}

}  // namespace varnel::fuzz

VARNEL_FUZZ_TARGET(varnel::fuzz::SpectrsOneInput)
