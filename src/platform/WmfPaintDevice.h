#pragma once
// A Windows metafile (WMF) picture that QPainter draws into. The file is a placeable
// metafile: lines stay polylines, text stays text records (Windows-1251 bytes in a
// Cyrillic font, the code page the Russian desktops the files go to read them in), at
// 96 units per inch so that the picture has the size it has on screen.
#include <QSize>
#include <string>

#include "platform/MetafilePaintEngine.h"

namespace varnel {

class WmfRecorder;

class WmfPaintDevice : public MetafilePaintDevice {
 public:
  // Raises EArgumentError when a side is not between 1 and 32767 pixels (the format's
  // coordinates are 16-bit).
  explicit WmfPaintDevice(QSize size);
  ~WmfPaintDevice() override;
  // The whole file; complete once the painter on this device has ended.
  const std::string& Bytes() const;

  // The most points one polyline or polygon record holds (its count is 16-bit).
  static constexpr int kMaxPoints = 32767;
};

}  // namespace varnel
