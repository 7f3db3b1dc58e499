#pragma once
// A bounds-checked reading position in a container held in memory. Every read checks the
// bytes that remain first, so a damaged file fails with "Wrong file format" instead of
// being read past its end.
#include <cstddef>
#include <cstdint>
#include <span>

#include "text/Errors.h"

namespace varnel {

// Little-endian integers of the container, from their first byte.
inline std::uint16_t LittleEndian16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
inline std::uint32_t LittleEndian32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

class TByteCursor {
 public:
  // What a file may spend on bookkeeping that its bytes do not pay for, beyond its own
  // size: room for the handful of empty layers a small hand-made file holds.
  static constexpr std::uint64_t kBookkeepingAllowance = 4096;

  explicit TByteCursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t Left() const { return bytes_.size() - pos_; }
  // Bytes read so far: the offset of the next byte in the file.
  std::size_t Pos() const { return pos_; }
  std::size_t Size() const { return bytes_.size(); }

  // The next n bytes; the position moves past them.
  std::span<const std::uint8_t> Take(std::size_t n) {
    if (n > Left()) throw EFileFormatError();
    const auto s = bytes_.subspan(pos_, n);
    pos_ += n;
    return s;
  }
  std::uint32_t U32() { return LittleEndian32(Take(4).data()); }
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }

  // Items that take memory but no file bytes (a Y layer without points still has its array)
  // are charged here: all of them together may take no more memory than the file's size
  // plus the allowance, so reading costs memory and time in proportion to the file.
  void ChargeBookkeeping(std::uint64_t items, std::uint64_t bytesEach) {
    const std::uint64_t budget = bytes_.size() + kBookkeepingAllowance;
    if (items > (budget - charged_) / bytesEach) throw EFileFormatError();
    charged_ += items * bytesEach;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
  std::uint64_t charged_ = 0;
};

}  // namespace varnel
