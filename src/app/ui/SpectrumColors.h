#pragma once
// The colour rules of spectrum series.
#include <QColor>
#include <functional>

namespace varnel {

// A random variation of a colour: each component c becomes (c + r - 255) mod 256 with r
// drawn uniformly from 0..509. `draw` gives r; ShiftColor seeds a generator from the clock.
QColor ShiftColorWith(const QColor& c, const std::function<int()>& draw);
QColor ShiftColor(const QColor& c);

// A new spectrum's colour: white becomes black; then pure red becomes a shifted colour
// unless the spectrum is the first one made (tag 0).
QColor SpectrumColor(const QColor& paletteColor, int tag);
// The same for spectra from containers, whose second rule shifts black instead of red.
QColor ContainerSpectrumColor(const QColor& paletteColor, int tag);

}  // namespace varnel
