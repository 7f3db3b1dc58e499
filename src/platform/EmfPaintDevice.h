#pragma once
// An enhanced metafile (EMF) picture that QPainter draws into, written by libEMF. Lines
// stay polylines and text stays UTF-16 text records; the picture's frame is its size at
// 96 dots per inch, so it has the size it has on screen.
#include <QSize>
#include <string>

#include "platform/MetafilePaintEngine.h"

namespace varnel {

class EmfPaintDevice : public MetafilePaintDevice {
 public:
  // Raises EArgumentError when a side is not between 1 and 32767 pixels, EInOutError when
  // the metafile cannot be started.
  explicit EmfPaintDevice(QSize size);
  ~EmfPaintDevice() override;
  // The whole file; complete once the painter on this device has ended.
  const std::string& Bytes() const;
};

}  // namespace varnel
