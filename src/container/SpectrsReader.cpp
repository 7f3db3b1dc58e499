/*
 * Parses a spectrum container held in memory: a magic, a curve count, then for each curve its
 * attribute slots, its plug-in slots and a block of X and Y float arrays. All reads go through a
 * TByteCursor, so every record is bounds-checked. The float arrays stay views into the file's
 * bytes (TFileFloats) until GetPointsData copies them out. TSpectrsReader keeps each loaded file
 * alive next to its curves and records where each curve ends. Once a leading run of curves has
 * dropped its points, it hands back the bytes before the end of that run.
 */
#include "container/SpectrsReader.h"

#include <bit>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <type_traits>

#include "container/Utf16.h"
#include "text/Errors.h"
#include "text/NumberText.h"
#include "text/TextFile.h"

namespace varnel {

// X and Y arrays are copied from the file's bytes as they are.
static_assert(std::endian::native == std::endian::little, "the container stores little-endian floats");
static_assert(sizeof(float) == 4);
// Appending read curves must not fail half-way.
static_assert(std::is_nothrow_move_constructible_v<TCurve>);

namespace {
constexpr const char* kNotOpened = "File not found or not opened, sorry:((";
// type, name length, flags, payload size
constexpr std::size_t kMinRecordBytes = 16;
// attribute count, plug-in count, dwSize, dwCount, dwLayers
constexpr std::size_t kMinCurveBytes = 20;

// n floats at the cursor, as a view of the bytes.
TFileFloats TakeFloats(TByteCursor& in, std::size_t n) {
  // Take checks n * sizeof(float) against the bytes that remain. The view points into the file's
  // bytes and is valid only while they are held.
  return {in.Take(n * sizeof(float)).data(), n};
}
}  // namespace

// ---- TFileFloats

TSingleArray TFileFloats::ToVector() const {
  TSingleArray out(count_);
  // memcpy copies the bytes whatever their alignment; a count of 0 skips the call.
  if (count_ > 0) std::memcpy(out.data(), bytes_, count_ * sizeof(float));
  return out;
}

void TFileFloats::WidenTo(double* out) const {
  // Unaligned loads of the file's floats; the compiler makes one vector loop of it.
  for (std::size_t i = 0; i < count_; ++i) out[i] = static_cast<double>((*this)[i]);
}

std::vector<double> TFileFloats::Widened() const {
  std::vector<double> out(count_);
  WidenTo(out.data());
  return out;
}

// ---- TStringAttribute

void TStringAttribute::Clear() {
  Name.clear();
  saType = saNone;
  dwFlags = 0xFFFFFFFFu;
  dwSize = 0;
  // Swapping with an empty vector releases the payload's memory, which clear would keep.
  std::vector<std::uint8_t>().swap(pData);
}

void TStringAttribute::Read(TByteCursor& in) {
  Clear();
  Offset = in.Pos();
  // Only the low byte of the 32-bit type field selects the kind.
  saType = static_cast<std::uint8_t>(in.U32() & 0xFF);
  const std::uint32_t nameBytes = in.U32();
  // The name length is limited to kMaxNameBytes before the bytes are taken and converted.
  if (nameBytes > kMaxNameBytes) throw EFileFormatError();
  Name = Utf16LeToUtf8(in.Take(nameBytes));
  dwFlags = in.U32();
  dwSize = in.U32();
  if (dwSize == 0) return;
  const auto payload = in.Take(dwSize);
  // A payload whose name contains kCommentWord gets two zero bytes appended, one UTF-16 code unit
  // of 0 after the text.
  const bool comment = Name.find(kCommentWord) != std::string::npos;
  pData.reserve(payload.size() + (comment ? 2 : 0));
  pData.assign(payload.begin(), payload.end());
  if (comment) pData.insert(pData.end(), 2, 0);
}

// The payload bytes a numeric kind reads from pData. Strings and unknown kinds need none; Text
// checks this before reading.
std::size_t TStringAttribute::NeededPayload() const {
  switch (saType) {
    case saWord:
      return 2;
    case saSingle:
    case saDate:
    case saTime:
      return 4;
    default:
      return 0;
  }
}

std::string TStringAttribute::ToString(const TLocaleFormats& formats) const {
  try {
    return Text(formats);
  } catch (ErrorPlace& e) {
    e.SetOffset(static_cast<long long>(Offset));
    throw;
  }
}

std::string TStringAttribute::Text(const TLocaleFormats& formats) const {
  if (pData.size() < NeededPayload()) throw EFileFormatError();
  switch (saType) {
    case saWord:
      return FormatInteger(LittleEndian16(pData.data()));
    case saSingle: {
      float v;
      std::memcpy(&v, pData.data(), sizeof v);
      // float -> double is exact; the text rounds the exact value to 15 digits.
      return FormatGeneral(static_cast<double>(v), 15, 0, formats.DecimalSeparator);
    }
    case saString:
      return Utf16LeToUtf8(pData);
    case saDate: {
      const std::uint32_t v = LittleEndian32(pData.data());
      return FormatShortDate(v >> 16, (v >> 8) & 0xFF, v & 0xFF, formats);
    }
    case saTime: {
      const std::uint32_t v = LittleEndian32(pData.data());
      // The hour is in the high 16 bits, the minute in bits 8-15 and the second in bits 0-7;
      // 0x000C1E05 gives 12, 30, 5. Dates use the same layout for year, month and day.
      return FormatLongTime(v >> 16, (v >> 8) & 0xFF, v & 0xFF, formats);
    }
    default:
      return {};
  }
}

// ---- TAttributeSlots, TAttribs

void TAttributeSlots::Clear() {
  slots_.clear();
  // shrink_to_fit releases the slot storage, not only the elements.
  slots_.shrink_to_fit();
  _count = 0;
}

void TAttributeSlots::Read(TByteCursor& in) {
  Clear();
  const std::int32_t count = in.I32();
  // The comparison is signed: a negative count passes, is kept in _count and reads no slots.
  if (count > capacity_) throw EFileFormatError();
  _count = count;
  if (count <= 0) return;
  // Each slot takes at least kMinRecordBytes, so a count the remaining bytes cannot hold fails
  // before reserve allocates for it.
  if (static_cast<std::size_t>(count) > in.Left() / kMinRecordBytes) throw EFileFormatError();
  slots_.reserve(static_cast<std::size_t>(count));
  for (std::int32_t k = 1; k <= count; ++k) slots_.emplace_back().Read(in);
}

const TStringAttribute* TAttributeSlots::Slot(int k) const {
  // Slots count from 1. A slot beyond those read gives null, which GetAttributesString treats as
  // absent.
  if (k < 1 || static_cast<std::size_t>(k) > slots_.size()) return nullptr;
  return &slots_[static_cast<std::size_t>(k) - 1];
}

void TAttribs::Read(TByteCursor& in) {
  TAttributeSlots::Read(in);
  // Shown slots are checked while loading, so a short payload fails while the cursor position
  // still marks where it lies, not later when text is built.
  for (int k = kShownFirst; k <= kShownLast; ++k)
    if (const TStringAttribute* a = Slot(k); a && a->dwSize < a->NeededPayload()) throw EFileFormatError();
}

std::string TAttribs::GetAttributesString(const TLocaleFormats& formats) const {
  std::string text;
  // Each label follows a present slot 10 or 11, so a missing slot drops its label as well.
  if (const TStringAttribute* a = Slot(10)) {
    text += a->ToString(formats);
    text += "  Дата:";
  }
  if (const TStringAttribute* a = Slot(11)) {
    text += a->ToString(formats);
    text += "  Время:";
  }
  if (const TStringAttribute* a = Slot(12)) text += a->ToString(formats);
  return text;
}

// ---- TCurveData, TCurve

void TCurveData::Clear() {
  x_ = {};
  y_ = {};
  dwSize = dwCount = dwLayers = 0;
}

void TCurveData::Read(TByteCursor& in) {
  Clear();
  const std::uint32_t size = in.U32();
  const std::uint32_t count = in.U32();
  const std::uint32_t layers = in.U32();
  // N * (L + 1) < 2^64, so the product itself cannot overflow.
  const std::uint64_t values = static_cast<std::uint64_t>(size) * (static_cast<std::uint64_t>(layers) + 1);
  // X and all Y layers must fit in the remaining bytes before anything is allocated; for example,
  // size 100 with 2 layers needs 300 floats, 1200 bytes.
  if (values > in.Left() / sizeof(float)) throw EFileFormatError();
  // What a layer costs when it is handed out, whatever it costs here.
  in.ChargeBookkeeping(layers, sizeof(TSingleArray));
  x_ = TakeFloats(in, size);
  y_.resize(layers);
  for (TFileFloats& layer : y_) layer = TakeFloats(in, size);
  // The header fields are set only after the whole block has been read, so a failure leaves the
  // data cleared.
  dwSize = size;
  dwCount = count;
  dwLayers = layers;
}

TXYSpectrData TCurveData::GetPointsData() const {
  TXYSpectrData out;
  // ToVector copies, so the result outlives the reader's held file bytes.
  out.XValues = x_.ToVector();
  out.YValues.reserve(y_.size());
  for (const TFileFloats& layer : y_) out.YValues.push_back(layer.ToVector());
  return out;
}

void TCurve::Clear() {
  data.Clear();
  plugins.Clear();
  attribs.Clear();
}

void TCurve::Read(TByteCursor& in) {
  Clear();
  // The order follows the file layout: attributes, plug-ins, then the point block.
  attribs.Read(in);
  plugins.Read(in);
  data.Read(in);
}

TCurveInfo TCurve::GetCurveData(const TLocaleFormats& formats) const {
  TCurveInfo info;
  info.AttributeText = attribs.GetAttributesString(formats);
  info.PointsData = data.GetPointsData();
  return info;
}

// ---- TSpectrsReader

TSpectrsReader::TSpectrsReader() : formats_(UserLocaleFormats()) {}
TSpectrsReader::TSpectrsReader(TLocaleFormats formats) : formats_(std::move(formats)) {}

void TSpectrsReader::Read(const std::string& filename, int threads) {
  FileBytes file;
  // An I/O error is replaced by one with the kNotOpened message and the file name.
  try {
    file = ReadFileBytes(filename, threads);
  } catch (const EInOutError&) {
    EInOutError e(kNotOpened);
    e.SetFile(filename);
    throw e;
  }
  try {
    // A format error already has its offset from Adopt; only the file name is added here.
    Adopt(std::move(file));
  } catch (EFileFormatError& e) {
    e.SetFile(filename);
    throw;
  }
}

void TSpectrsReader::ReadBuffer(std::span<const std::uint8_t> bytes) {
  // The bytes are copied so that the reader owns them as it owns a read file.
  Adopt(FileBytes::Copy(bytes));
}

void TSpectrsReader::Adopt(FileBytes bytes) {
  TByteCursor in(bytes.Bytes());
  std::vector<TCurve> read;
  std::vector<std::size_t> ends;
  try {
    if (in.Left() < kSpectrsMagic.size() ||
        std::memcmp(in.Take(kSpectrsMagic.size()).data(), kSpectrsMagic.data(), kSpectrsMagic.size()) != 0) {
      EFileFormatError e;
      e.SetOffset(0);  // not a container at all
      throw e;
    }
    // A count of zero or less reads no curves but still holds the file.
    const std::int32_t count = in.I32();
    if (count > 0) {
      // Each curve takes at least kMinCurveBytes, which bounds the reserve by the file's size.
      if (static_cast<std::size_t>(count) > in.Left() / kMinCurveBytes) throw EFileFormatError();
      read.reserve(static_cast<std::size_t>(count));
      ends.reserve(static_cast<std::size_t>(count));
      for (std::int32_t c = 0; c < count; ++c) {
        read.emplace_back().Read(in);
        // The end offset of each curve is what DropPoints later uses to hand bytes back.
        ends.push_back(in.Pos());
      }
    }
  } catch (EFileFormatError& e) {
    // The damage was found where the reading stood.
    e.SetOffset(static_cast<long long>(in.Pos()));
    throw;
  }
  // Room first, then moves that cannot throw: the reader takes the file and all its curves,
  // or nothing. The curves' views stay valid: moving the bytes does not move their memory.
  const std::size_t first = Curves.size(), total = first + read.size();
  Curves.reserve(total);
  // places_ grows together with Curves, so index c names the same curve in both.
  places_.reserve(total);
  files_.reserve(files_.size() + 1);
  const std::size_t file = files_.size();
  // The new file records its first curve index, its curve count and a dropped-prefix count of 0.
  files_.push_back(HeldFile{std::move(bytes), first, read.size(), 0});
  Curves.insert(Curves.end(), std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
  for (const std::size_t end : ends) places_.push_back({file, end, false});
}

void TSpectrsReader::DropPoints(int curveID) {
  Curve(curveID);  // the position is checked
  const auto c = static_cast<std::size_t>(curveID);
  Curves[c].data.Clear();
  places_[c].dropped = true;
  // The loop extends the run of leading dropped curves of this file: dropping curves 0 and 2 of
  // three gives 1, and then dropping 1 gives 3.
  HeldFile& f = files_[places_[c].file];
  while (f.dropped < f.curves && places_[f.firstCurve + f.dropped].dropped) ++f.dropped;
  // Everything before the end of the last of those curves is read: headers were copied
  // into the attributes, points were dropped.
  if (f.dropped > 0) f.bytes.HandBackBefore(places_[f.firstCurve + f.dropped - 1].end);
}

void TSpectrsReader::Clear() {
  Curves.clear();
  files_.clear();
  places_.clear();
}

const TCurve& TSpectrsReader::Curve(int curveID) const {
  if (curveID < 0 || curveID >= CurveCount())
    throw std::out_of_range("List index out of bounds (" + std::to_string(curveID) + ")");
  return Curves[static_cast<std::size_t>(curveID)];
}

TCurveInfo TSpectrsReader::GetCurveInfo(int curveID) const {
  // The text uses the formats fixed when the reader was built, not the process's current locale.
  return Curve(curveID).GetCurveData(formats_);
}

}  // namespace varnel
