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

// Fills `out` with n floats from the cursor by one copy of their bytes.
void TakeFloats(TByteCursor& in, std::size_t n, TSingleArray& out) {
  const auto bytes = in.Take(n * sizeof(float));
  out.resize(n);
  if (n > 0) std::memcpy(out.data(), bytes.data(), bytes.size());
}
}  // namespace

// ---- TStringAttribute

void TStringAttribute::Clear() {
  Name.clear();
  saType = saNone;
  dwFlags = 0xFFFFFFFFu;
  dwSize = 0;
  std::vector<std::uint8_t>().swap(pData);
}

void TStringAttribute::Read(TByteCursor& in) {
  Clear();
  Offset = in.Pos();
  saType = static_cast<std::uint8_t>(in.U32() & 0xFF);
  const std::uint32_t nameBytes = in.U32();
  if (nameBytes > kMaxNameBytes) throw EFileFormatError();
  Name = Utf16LeToUtf8(in.Take(nameBytes));
  dwFlags = in.U32();
  dwSize = in.U32();
  if (dwSize == 0) return;
  const auto payload = in.Take(dwSize);
  const bool comment = Name.find(kCommentWord) != std::string::npos;
  pData.reserve(payload.size() + (comment ? 2 : 0));
  pData.assign(payload.begin(), payload.end());
  if (comment) pData.insert(pData.end(), 2, 0);
}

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
      return FormatLongTime(v >> 16, (v >> 8) & 0xFF, v & 0xFF, formats);
    }
    default:
      return {};
  }
}

// ---- TAttributeSlots, TAttribs

void TAttributeSlots::Clear() {
  slots_.clear();
  slots_.shrink_to_fit();
  _count = 0;
}

void TAttributeSlots::Read(TByteCursor& in) {
  Clear();
  const std::int32_t count = in.I32();
  if (count > capacity_) throw EFileFormatError();
  _count = count;
  if (count <= 0) return;
  if (static_cast<std::size_t>(count) > in.Left() / kMinRecordBytes) throw EFileFormatError();
  slots_.reserve(static_cast<std::size_t>(count));
  for (std::int32_t k = 1; k <= count; ++k) {
    auto record = std::make_unique<TStringAttribute>();
    record->Read(in);
    slots_.push_back(std::move(record));
  }
}

const TStringAttribute* TAttributeSlots::Slot(int k) const {
  if (k < 1 || static_cast<std::size_t>(k) > slots_.size()) return nullptr;
  return slots_[static_cast<std::size_t>(k) - 1].get();
}

void TAttribs::Read(TByteCursor& in) {
  TAttributeSlots::Read(in);
  for (int k = kShownFirst; k <= kShownLast; ++k)
    if (const TStringAttribute* a = Slot(k); a && a->dwSize < a->NeededPayload()) throw EFileFormatError();
}

std::string TAttribs::GetAttributesString(const TLocaleFormats& formats) const {
  std::string text;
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
  points_ = TXYSpectrData();
  dwSize = dwCount = dwLayers = 0;
}

void TCurveData::Read(TByteCursor& in) {
  Clear();
  const std::uint32_t size = in.U32();
  const std::uint32_t count = in.U32();
  const std::uint32_t layers = in.U32();
  // N * (L + 1) < 2^64, so the product itself cannot overflow.
  const std::uint64_t values = static_cast<std::uint64_t>(size) * (static_cast<std::uint64_t>(layers) + 1);
  if (values > in.Left() / sizeof(float)) throw EFileFormatError();
  in.ChargeBookkeeping(layers, sizeof(TSingleArray));
  TakeFloats(in, size, points_.XValues);
  points_.YValues.resize(layers);
  for (TSingleArray& layer : points_.YValues) TakeFloats(in, size, layer);
  dwSize = size;
  dwCount = count;
  dwLayers = layers;
}

void TCurve::Clear() {
  data.Clear();
  plugins.Clear();
  attribs.Clear();
}

void TCurve::Read(TByteCursor& in) {
  Clear();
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

void TSpectrsReader::Read(const std::string& filename) {
  std::string file;
  try {
    file = ReadWholeFile(filename);
  } catch (const EInOutError&) {
    EInOutError e(kNotOpened);
    e.SetFile(filename);
    throw e;
  }
  try {
    ReadBuffer({reinterpret_cast<const std::uint8_t*>(file.data()), file.size()});
  } catch (EFileFormatError& e) {
    e.SetFile(filename);
    throw;
  }
}

void TSpectrsReader::ReadBuffer(std::span<const std::uint8_t> bytes) {
  TByteCursor in(bytes);
  try {
    ReadCurves(in);
  } catch (EFileFormatError& e) {
    // The damage was found where the reading stood.
    e.SetOffset(static_cast<long long>(in.Pos()));
    throw;
  }
}

void TSpectrsReader::ReadCurves(TByteCursor& in) {
  if (in.Left() < kSpectrsMagic.size() ||
      std::memcmp(in.Take(kSpectrsMagic.size()).data(), kSpectrsMagic.data(), kSpectrsMagic.size()) != 0) {
    EFileFormatError e;
    e.SetOffset(0);  // not a container at all
    throw e;
  }
  const std::int32_t count = in.I32();
  std::vector<TCurve> read;
  if (count > 0) {
    if (static_cast<std::size_t>(count) > in.Left() / kMinCurveBytes) throw EFileFormatError();
    read.reserve(static_cast<std::size_t>(count));
    for (std::int32_t c = 0; c < count; ++c) read.emplace_back().Read(in);
  }
  // Room first, then moves that cannot throw: the list grows by all curves or by none.
  Curves.reserve(Curves.size() + read.size());
  Curves.insert(Curves.end(), std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
}

const TCurve& TSpectrsReader::Curve(int curveID) const {
  if (curveID < 0 || curveID >= CurveCount())
    throw std::out_of_range("List index out of bounds (" + std::to_string(curveID) + ")");
  return Curves[static_cast<std::size_t>(curveID)];
}

TCurveInfo TSpectrsReader::GetCurveInfo(int curveID) const {
  return Curve(curveID).GetCurveData(formats_);
}

}  // namespace varnel
