#pragma once
// The spectra container (*.spectrs) and its reader.
//
// A container holds curves; each curve has typed, named attributes, plug-in records of the
// same layout, and a block of points: one X array and L Y layers of N 32-bit floats each.
// The reader takes a whole file in one piece and keeps it: the X arrays and Y layers it
// holds are views of the file's bytes, read once and never copied until they are used. It
// checks every count and size against the bytes that remain before it allocates. A damaged
// file is rejected whole with "Wrong file format"; a reader that fails to read a file keeps
// exactly what it held before.
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "container/ByteCursor.h"
#include "container/LocaleFormats.h"
#include "text/FileBytes.h"

namespace varnel {

// The first bytes of every container.
inline constexpr std::string_view kSpectrsMagic = "SPCS";

using TSingleArray = std::vector<float>;
using TNx2SingleArray = std::vector<TSingleArray>;

struct TXYSpectrData {
  TSingleArray XValues;
  TNx2SingleArray YValues;  // layer 0 first; each layer as long as XValues
};

// N 32-bit floats as the file stores them (little-endian, at any byte position: the format
// has no alignment), read where they are used.
class TFileFloats {
 public:
  TFileFloats() = default;
  TFileFloats(const std::uint8_t* bytes, std::size_t count) : bytes_(bytes), count_(count) {}

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  float operator[](std::size_t i) const {
    float v;
    std::memcpy(&v, bytes_ + i * sizeof(float), sizeof v);
    return v;
  }
  TSingleArray ToVector() const;
  // The values widened to doubles, into out[0, size()).
  void WidenTo(double* out) const;
  std::vector<double> Widened() const;

 private:
  const std::uint8_t* bytes_ = nullptr;
  std::size_t count_ = 0;
};

struct TCurveInfo {
  TXYSpectrData PointsData;
  std::string AttributeText;
};

// Type codes of an attribute record (the low byte of its type field).
enum TStringAttributeType : std::uint8_t {
  saWord = 0,    // unsigned 16-bit integer
  saSingle = 1,  // 32-bit float
  saString = 2,  // UTF-16LE text
  saDate = 3,    // year << 16 | month << 8 | day
  saTime = 4,    // hour << 16 | minute << 8 | second
  saNone = 255,
};

// One item of a curve that reads itself from the container at the cursor's position and
// leaves the cursor at the next item.
class IReadableItem {
 public:
  virtual ~IReadableItem() = default;
  virtual void Read(TByteCursor& in) = 0;
  virtual void Clear() = 0;

 protected:
  IReadableItem() = default;
  IReadableItem(const IReadableItem&) = default;
  IReadableItem(IReadableItem&&) = default;
  IReadableItem& operator=(const IReadableItem&) = default;
  IReadableItem& operator=(IReadableItem&&) = default;
};

// A typed, named attribute record (also the layout of a plug-in record).
class TStringAttribute final : public IReadableItem {
 public:
  static constexpr std::size_t kMaxNameBytes = 140;
  // Records whose name contains this word store their text without the closing NUL.
  static constexpr std::string_view kCommentWord = "Комментарий";

  void Read(TByteCursor& in) override;
  void Clear() override;
  // The value as text; a date or time that does not exist raises EConvertError, which
  // carries the record's offset.
  std::string ToString(const TLocaleFormats& formats) const;
  // Payload bytes the type needs to be shown (0 for texts and unknown types).
  std::size_t NeededPayload() const;

  std::string Name;  // UTF-8
  std::uint8_t saType = saNone;
  std::uint32_t dwFlags = 0xFFFFFFFFu;  // stored, never interpreted
  std::uint32_t dwSize = 0;             // payload size in the file
  std::size_t Offset = 0;               // where the record starts in the file
  // The payload as read; a comment text gets one NUL code unit after it.
  std::vector<std::uint8_t> pData;

 private:
  std::string Text(const TLocaleFormats& formats) const;
};

// Numbered slots 1..Capacity, each empty or holding the record read in that position.
class TAttributeSlots : public IReadableItem {
 public:
  void Read(TByteCursor& in) override;
  void Clear() override;
  // The count as read from the file (a negative count reads no records).
  int Count() const { return _count; }
  // The record in slot k (1-based), or nullptr when the slot is empty.
  const TStringAttribute* Slot(int k) const;

 protected:
  explicit TAttributeSlots(int capacity) : capacity_(capacity) {}

 private:
  int capacity_;
  std::int32_t _count = 0;
  // Only as many slots as the file has records: a curve costs memory in proportion to its bytes.
  std::vector<TStringAttribute> slots_;
};

class TAttribs final : public TAttributeSlots {
 public:
  static constexpr int kCapacity = 255;
  // The attributes shown to the user: the 10th, the 11th as date and the 12th as time.
  static constexpr int kShownFirst = 10, kShownLast = 12;

  TAttribs() : TAttributeSlots(kCapacity) {}
  // Rejects a curve whose shown attributes lack the payload their types need.
  void Read(TByteCursor& in) override;
  // Text of slot 10, "  Дата:", text of slot 11, "  Время:", text of slot 12; each part
  // only when its slot holds a record.
  std::string GetAttributesString(const TLocaleFormats& formats) const;
};

class TPlugins final : public TAttributeSlots {
 public:
  static constexpr int kCapacity = 10;
  TPlugins() : TAttributeSlots(kCapacity) {}
};

class TCurveData final : public IReadableItem {
 public:
  // The arrays are views of the cursor's bytes, valid as long as those bytes are.
  void Read(TByteCursor& in) override;
  void Clear() override;
  // A copy of the points.
  TXYSpectrData GetPointsData() const;
  const TFileFloats& XValues() const { return x_; }
  const std::vector<TFileFloats>& YValues() const { return y_; }

  std::uint32_t dwSize = 0;    // N, points in every array
  std::uint32_t dwCount = 0;   // stored, never interpreted
  std::uint32_t dwLayers = 0;  // L, number of Y layers

 private:
  TFileFloats x_;
  std::vector<TFileFloats> y_;  // layer 0 first
};

class TCurve final : public IReadableItem {
 public:
  // Attributes, plug-ins, then points.
  void Read(TByteCursor& in) override;
  void Clear() override;
  TCurveInfo GetCurveData(const TLocaleFormats& formats) const;

  TCurveData data;
  TPlugins plugins;
  TAttribs attribs;
};

class TSpectrsReader {
 public:
  // Attribute texts follow the user's locale (UserLocaleFormats).
  TSpectrsReader();
  explicit TSpectrsReader(TLocaleFormats formats);

  // Appends the curves of the named file. A file that cannot be opened or read raises
  // EInOutError "File not found or not opened, sorry:(("; a damaged one EFileFormatError,
  // which carries the file's name and the offset where the damage was found. Either way
  // the reader keeps what it held. With threads > 1 a large file's bytes are copied by
  // that many threads at once.
  void Read(const std::string& filename, int threads = 1);
  // The same for a container in memory, which is copied (the error carries the offset only).
  void ReadBuffer(std::span<const std::uint8_t> bytes);

  int CurveCount() const { return static_cast<int>(Curves.size()); }
  // A copy of curve curveID (0-based): its points and attribute text. Raises std::out_of_range
  // for a position outside the list, EConvertError for a shown date or time that does not exist.
  TCurveInfo GetCurveInfo(int curveID) const;
  // The curve itself, without copying its points (views of the file's bytes, valid while the
  // reader holds the curve).
  const TCurve& Curve(int curveID) const;
  // Drops the points of curve curveID: it then holds no points (its sizes are 0), its
  // attributes stay. For a caller that has taken every curve's points in file order: once
  // all curves before a point of a file are dropped, the memory of that part of the file
  // goes back to the system, so taking the points does not hold the file twice.
  void DropPoints(int curveID);
  void Clear();

  const TLocaleFormats& Formats() const { return formats_; }

 private:
  // Parses a whole container and, when it is sound, keeps its bytes and appends its curves.
  void Adopt(FileBytes bytes);

  std::vector<TCurve> Curves;
  // The bytes of every file read, and for each curve the file it came from and where its
  // points end in it.
  struct HeldFile {
    FileBytes bytes;
    std::size_t firstCurve = 0;  // position of its first curve in Curves
    std::size_t curves = 0;
    std::size_t dropped = 0;  // its first curves whose points are dropped, in file order
  };
  struct CurvePlace {
    std::size_t file = 0;  // in files_
    std::size_t end = 0;   // where the curve ends in the file's bytes
    bool dropped = false;
  };
  std::vector<HeldFile> files_;
  std::vector<CurvePlace> places_;  // one per curve, as Curves
  TLocaleFormats formats_;
};

}  // namespace varnel
