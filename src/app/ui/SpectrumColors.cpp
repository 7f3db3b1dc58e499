/*
 * Chooses spectrum colours. White becomes black, and a colour equal to the rule's target is
 * randomly shifted once the tag is positive.
 */
#include "app/ui/SpectrumColors.h"

#include <chrono>
#include <random>

namespace varnel {

QColor ShiftColorWith(const QColor& c, const std::function<int()>& draw) {
  // The shift runs from -255 to 254. The double modulo keeps negative sums in 0..255: component 10
  // with draw 0 gives -245, then 11.
  auto shift = [&](int comp) { return ((comp + draw() - 255) % 256 + 256) % 256; };
  const int r = shift(c.red());
  const int g = shift(c.green());
  const int b = shift(c.blue());
  return QColor(r, g, b);
}

QColor ShiftColor(const QColor& c) {
  // A new generator is seeded from the clock on every call.
  std::mt19937 gen(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
  std::uniform_int_distribution<int> dist(0, 509);
  return ShiftColorWith(c, [&] { return dist(gen); });
}

namespace {
QColor ApplyRules(const QColor& paletteColor, int tag, QRgb shifted) {
  // White is replaced before the comparison. For containers, a white palette colour with a
  // positive tag therefore gets shifted too.
  QColor c = paletteColor.rgb() == qRgb(255, 255, 255) ? QColor(0, 0, 0) : paletteColor;
  if (c.rgb() == shifted && tag > 0) c = ShiftColor(c);
  return c;
}
}  // namespace

QColor SpectrumColor(const QColor& paletteColor, int tag) { return ApplyRules(paletteColor, tag, qRgb(255, 0, 0)); }

QColor ContainerSpectrumColor(const QColor& paletteColor, int tag) {
  return ApplyRules(paletteColor, tag, qRgb(0, 0, 0));
}

}  // namespace varnel
