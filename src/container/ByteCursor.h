#pragma once
// A bounds-checked reading position in a container held in memory. Every read checks the
// bytes that remain first, so a damaged file fails with "Wrong file format" instead of
// being read past its end.
#include <cstddef>
#include <cstdint>
#include <span>

#include "text/Errors.h"

namespace varnel {

class TByteCursor {
 public:
  explicit TByteCursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t Left() const { return bytes_.size() - pos_; }
  std::size_t Size() const { return bytes_.size(); }

  // The next n bytes; the position moves past them.
  std::span<const std::uint8_t> Take(std::size_t n) {
    if (n > Left()) throw EFileFormatError();
    const auto s = bytes_.subspan(pos_, n);
    pos_ += n;
    return s;
  }
  std::uint32_t U32() {
    const auto b = Take(4);
    return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
           static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
  }
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }

  // Y layers of curves without points take no file bytes but do take memory, so the
  // layers of a whole file may not outnumber its bytes.
  void ChargeLayers(std::uint64_t layers) {
    if (layers > bytes_.size() - layersCharged_) throw EFileFormatError();
    layersCharged_ += layers;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
  std::uint64_t layersCharged_ = 0;
};

}  // namespace varnel
