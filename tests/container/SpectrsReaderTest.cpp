// The spectra container reader: points, attribute texts, damaged and missing files.
#include "container/SpectrsReader.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <bit>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <limits>

#include "support/SpectrsWriter.h"
#include "support/TempDir.h"
#include "text/Errors.h"
#include "text/NumberText.h"

namespace varnel {
namespace {

using test::BuildSpectrs;
using test::SpectrsCurve;
using test::SpectrsFile;
using test::SpectrsRecord;
using test::TempDir;

// Fixed locale settings, so texts do not depend on the machine.
const TLocaleFormats kRussian{',', "%d.%m.%Y", "%H:%M:%S"};
// Point separator, month-first dates and a 12-hour clock with AM/PM; the twelve-attribute case
// expects 11:59:59 PM from these formats.
const TLocaleFormats kEnglish{'.', "%m/%d/%Y", "%I:%M:%S %p"};

// Compares floats by bit pattern, so NaNs, -0.0 and denormals must match exactly; == would fail on
// any NaN and treat -0.0 as 0.
std::vector<std::uint32_t> Bits(const std::vector<float>& v) {
  std::vector<std::uint32_t> out;
  for (float f : v) out.push_back(std::bit_cast<std::uint32_t>(f));
  return out;
}

// A view over the string's bytes with no copy; it is only valid while the string lives, which is
// why callers pass it within the same full expression as the built string.
std::span<const std::uint8_t> AsBytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Nine records that are never shown, then `shown` from the 10th position on.
SpectrsCurve CurveWithShown(std::vector<SpectrsRecord> shown) {
  // The nine hidden leading records are words holding 0.
  SpectrsCurve c;
  for (int k = 1; k <= 9; ++k) c.Attributes.push_back(SpectrsRecord::Word("Поле " + std::to_string(k), 0));
  for (auto& r : shown) c.Attributes.push_back(std::move(r));
  // Two points and one layer by default, so a curve is never empty unless a test changes it.
  c.X = {1, 2};
  c.Y = {{3, 4}};
  return c;
}

// Overrides the type code so a test can show which bits of the type the reader uses.
SpectrsRecord WithType(SpectrsRecord r, std::uint32_t type) {
  r.Type = type;
  return r;
}

// Month and day names and AM/PM come from the process's time locale; tests that show them
// fix it to C.
class CTimeLocale {
 public:
  // The name returned by setlocale is copied into a string because the next setlocale call may
  // overwrite the buffer it points to.
  CTimeLocale() : saved_(std::setlocale(LC_TIME, nullptr)) { std::setlocale(LC_TIME, "C"); }
  // Restoring on destruction gives later tests the machine's time locale again.
  ~CTimeLocale() { std::setlocale(LC_TIME, saved_.c_str()); }
  // Copying is deleted; a copy would restore the locale a second time.
  CTimeLocale(const CTimeLocale&) = delete;
  CTimeLocale& operator=(const CTimeLocale&) = delete;

 private:
  std::string saved_;
};

SpectrsFile OneCurve(SpectrsCurve c) {
  SpectrsFile f;
  f.Curves.push_back(std::move(c));
  return f;
}

// A small container with two curves that exercises every part of the format.
SpectrsFile TwoCurves() {
  // Curve A shows a title, a date and a time, has two plug-ins, three points in three layers and a
  // Count of 17; curve B shows only a title.
  SpectrsCurve a =
      CurveWithShown({SpectrsRecord::Text("Название", "Спектр А"), SpectrsRecord::Date("Дата", 2013, 10, 31),
                      SpectrsRecord::Time("Время", 9, 5, 7)});
  a.Plugins = {SpectrsRecord::Text("Модуль", "P1"), SpectrsRecord::Single("Коэффициент", 2.5f)};
  a.X = {400.5f, 401.f, 402.25f};
  a.Y = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  a.Count = 17;
  SpectrsCurve b = CurveWithShown({SpectrsRecord::Text("Название", "Спектр Б")});
  b.X = {500, 501};
  b.Y = {{10, 20}};
  SpectrsFile f;
  f.Curves = {a, b};
  return f;
}

// What a reader holds, for checking that a failed read changed nothing.
std::vector<std::pair<std::string, std::vector<std::uint32_t>>> Snapshot(const TSpectrsReader& r) {
  std::vector<std::pair<std::string, std::vector<std::uint32_t>>> s;
  for (int c = 0; c < r.CurveCount(); ++c) {
    const TCurveInfo info = r.GetCurveInfo(c);
    auto bits = Bits(info.PointsData.XValues);
    for (const auto& layer : info.PointsData.YValues) {
      const auto b = Bits(layer);
      bits.push_back(0xFFFFFFFFu);
      bits.insert(bits.end(), b.begin(), b.end());
    }
    s.emplace_back(info.AttributeText, bits);
  }
  return s;
}

TEST(SpectrsReader, HandsOutEveryLayerOfEveryCurveWithTheFileBitsUnchanged) {
  // A signalling NaN would come out quiet if a value went through any float conversion.
  const float sNaN = std::bit_cast<float>(0x7F800001u);
  const float denormal = std::numeric_limits<float>::denorm_min();
  SpectrsFile f = TwoCurves();
  // The special values sit in the middle layer, between two ordinary layers.
  f.Curves[0].Y[1] = {sNaN, -0.0f, denormal};
  TempDir dir;
  TSpectrsReader reader(kRussian);
  reader.Read(test::WriteSpectrs(dir, "a.spectrs", f));

  ASSERT_EQ(reader.CurveCount(), 2);
  const TCurveInfo a = reader.GetCurveInfo(0);
  EXPECT_EQ(Bits(a.PointsData.XValues), Bits(f.Curves[0].X));
  ASSERT_EQ(a.PointsData.YValues.size(), 3u);
  for (std::size_t l = 0; l < 3; ++l) EXPECT_EQ(Bits(a.PointsData.YValues[l]), Bits(f.Curves[0].Y[l])) << l;
  // The date is formatted with the %d.%m.%Y pattern of kRussian, and the time is zero-padded to
  // 09:05:07.
  EXPECT_EQ(a.AttributeText, "Спектр А  Дата:31.10.2013  Время:09:05:07");

  const TCurveInfo b = reader.GetCurveInfo(1);
  EXPECT_EQ(b.PointsData.XValues, f.Curves[1].X);
  ASSERT_EQ(b.PointsData.YValues.size(), 1u);
  EXPECT_EQ(b.PointsData.YValues[0], f.Curves[1].Y[0]);
  // The tenth record gives the leading text; "  Дата:" appears as soon as a tenth record exists,
  // and "  Время:" only once an eleventh does, so B ends after its label.
  EXPECT_EQ(b.AttributeText, "Спектр Б  Дата:");

  // Curve exposes the stored structures: dwSize is the point count, dwLayers the layer count and
  // dwCount the file's Count value, and the 12 attribs are the nine hidden records plus three
  // shown ones.
  const TCurve& stored = reader.Curve(0);
  EXPECT_EQ(stored.data.dwSize, 3u);
  EXPECT_EQ(stored.data.dwLayers, 3u);
  EXPECT_EQ(stored.data.dwCount, 17u);
  EXPECT_EQ(stored.attribs.Count(), 12);
}

TEST(SpectrsReader, LayerAndPointCountsShapeTheHandOut) {
  struct Case {
    std::uint32_t points, layers;
  } cases[] = {{4, 0}, {0, 3}, {0, 0}, {5, 3}, {1, 1}};
  for (const Case& c : cases) {
    SpectrsCurve curve;
    for (std::uint32_t i = 0; i < c.points; ++i) curve.X.push_back(static_cast<float>(i));
    curve.Y.assign(c.layers, std::vector<float>(c.points, 7.5f));
    TSpectrsReader reader(kRussian);
    reader.ReadBuffer(AsBytes(BuildSpectrs(OneCurve(curve))));
    ASSERT_EQ(reader.CurveCount(), 1);
    const TXYSpectrData d = reader.GetCurveInfo(0).PointsData;
    EXPECT_EQ(d.XValues.size(), c.points) << c.points << "x" << c.layers;
    ASSERT_EQ(d.YValues.size(), c.layers) << c.points << "x" << c.layers;
    for (const auto& layer : d.YValues) EXPECT_EQ(layer, std::vector<float>(c.points, 7.5f));
  }
}

TEST(SpectrsReader, ZeroOrNegativeCurveCountYieldsNoCurves) {
  // The count is read as signed 32 bits, so 0, -1 and INT32_MIN all give no curves and no error,
  // and the curve blocks after it are ignored.
  for (std::int32_t count : {0, -1, INT32_MIN}) {
    SpectrsFile f = TwoCurves();  // the curve blocks that follow are not read
    f.CurveCount = count;
    TSpectrsReader reader(kRussian);
    EXPECT_NO_THROW(reader.ReadBuffer(AsBytes(BuildSpectrs(f)))) << count;
    EXPECT_EQ(reader.CurveCount(), 0) << count;
  }
}

TEST(SpectrsReader, RejectsAFileThatDoesNotStartWithTheMagic) {
  // Changing any single one of the four magic bytes makes ReadBuffer raise EFileFormatError.
  for (std::string magic : {std::string("SPC\0", 4), std::string("SPCs"), std::string("XPCS")}) {
    SpectrsFile f = TwoCurves();
    f.Magic = magic;
    TSpectrsReader reader(kRussian);
    EXPECT_THROW(reader.ReadBuffer(AsBytes(BuildSpectrs(f))), EFileFormatError) << magic;
  }
  TempDir dir;
  // Files of 0 and 3 bytes are too short to hold the magic and are rejected through Read with the
  // same message.
  for (std::string bytes : {std::string(), std::string("SPC")}) {
    TSpectrsReader reader(kRussian);
    try {
      reader.Read(dir.Write("short.spectrs", bytes));
      ADD_FAILURE() << "accepted " << bytes.size() << " bytes";
    } catch (const EFileFormatError& e) {
      EXPECT_STREQ(e.what(), "Wrong file format");
    }
  }
}

TEST(SpectrsReader, AttributeTextComposesTheTenthEleventhAndTwelfthAttributes) {
  // UTF-16LE Абв, a 16-bit NUL, then more text; only the part before the NUL may be shown.
  std::string threeUnitsWithNul = test::Utf8ToUtf16Le("Абв");
  threeUnitsWithNul += std::string("\0\0", 2) + test::Utf8ToUtf16Le("скрыто");
  // Word reads the first two payload bytes little-endian: 0x34 0x12 gives 0x1234 = 4660, and the
  // FF FF bytes are ignored. Only the low byte of a type decides, so 0x0103 formats as a date.
  // Singles show 15 significant digits: 0.1f gives 0.100000001490116. An odd-sized text keeps its
  // last byte only for the name Комментарий, matched with its capital letter.
  struct Case {
    const char* what;
    std::vector<SpectrsRecord> shown;  // from the 10th attribute on
    TLocaleFormats formats;
    std::string expected;
  } cases[] = {
      {"nine attributes", {}, kRussian, ""},
      {"ten", {SpectrsRecord::Text("Имя", "Спектр 1")}, kRussian, "Спектр 1  Дата:"},
      {"exactly eleven",
       {SpectrsRecord::Text("Имя", "С"), SpectrsRecord::Date("Дата", 2013, 10, 31)},
       kRussian,
       "С  Дата:31.10.2013  Время:"},
      {"twelve, English formats",
       {SpectrsRecord::Word("N", 65535), SpectrsRecord::Date("Дата", 2013, 10, 31),
        SpectrsRecord::Time("Время", 23, 59, 59)},
       kEnglish,
       "65535  Дата:10/31/2013  Время:11:59:59 PM"},
      {"thirteenth never shown",
       {SpectrsRecord::Text("Имя", "x"), SpectrsRecord::Text("a", "y"), SpectrsRecord::Text("b", "z"),
        SpectrsRecord::Text("c", "NEVER")},
       kRussian,
       "x  Дата:y  Время:z"},
      {"unknown type 7 renders empty", {SpectrsRecord::Raw(7, "?", "abcd")}, kRussian, "  Дата:"},
      {"type 3 with a second byte set is a date",
       {SpectrsRecord::Text("Имя", ""), WithType(SpectrsRecord::Date("Дата", 2001, 2, 3), 0x0103)},
       kRussian,
       "  Дата:03.02.2001  Время:"},
      {"single with the given separator",
       {SpectrsRecord::Single("S", 0.1f)},
       kRussian,
       "0,100000001490116  Дата:"},
      {"single with a point", {SpectrsRecord::Single("S", 0.1f)}, kEnglish, "0.100000001490116  Дата:"},
      {"word reads the first two of four bytes",
       {SpectrsRecord::Raw(0, "W", "\x34\x12\xFF\xFF")},
       kRussian,
       "4660  Дата:"},
      {"text stops at its NUL", {SpectrsRecord::Raw(2, "Имя", threeUnitsWithNul)}, kRussian, "Абв  Дата:"},
      {"text without a NUL stops at the payload's end",
       {SpectrsRecord::Text("Имя", "Ровно", false)},
       kRussian,
       "Ровно  Дата:"},
      {"comment inside a longer name, no NUL",
       {SpectrsRecord::Text("Мой Комментарий 2", "12345", false)},
       kRussian,
       "12345  Дата:"},
      {"comment of odd size keeps its last byte",
       {SpectrsRecord::Raw(2, "Комментарий", std::string("A\0B", 3))},
       kRussian,
       "AB  Дата:"},
      {"other text of odd size drops its last byte",
       {SpectrsRecord::Raw(2, "комментарий", std::string("A\0B", 3))},
       kRussian,
       "A  Дата:"},
      {"text with no payload", {SpectrsRecord::Raw(2, "Имя", "")}, kRussian, "  Дата:"},
      {"characters beyond the basic plane", {SpectrsRecord::Text("Имя", "λ𝄞")}, kRussian, "λ𝄞  Дата:"},
  };
  // Fixes LC_TIME to C for the whole loop, which the AM/PM in the English case depends on.
  const CTimeLocale cTime;
  for (const Case& c : cases) {
    TSpectrsReader reader(c.formats);
    // A fresh reader for each case, built from that case's one-curve file.
    reader.ReadBuffer(AsBytes(BuildSpectrs(OneCurve(CurveWithShown(c.shown)))));
    EXPECT_EQ(reader.GetCurveInfo(0).AttributeText, c.expected) << c.what;
  }
}

TEST(SpectrsReader, AttributeTextUsesTheLocaleSeparatorNotTheProgramsOne) {
  // The program's separator is set to ',', yet the reader uses the '.' of kEnglish. Trailing zeros
  // are dropped, so 1.5f shows as 1.5.
  const DecimalSeparatorScope programSeparator(',');
  TSpectrsReader reader(kEnglish);
  reader.ReadBuffer(AsBytes(BuildSpectrs(OneCurve(CurveWithShown({SpectrsRecord::Single("S", 1.5f)})))));
  EXPECT_EQ(reader.GetCurveInfo(0).AttributeText, "1.5  Дата:");
}

// Invalid dates and times pass ReadBuffer and raise EConvertError only when GetCurveInfo formats a
// shown record. The second case shows that a date in the tenth position is formatted by its type
// as well.
TEST(SpectrsReader, DatesAndTimesThatDoNotExistFailOnlyWhenShown) {
  struct Case {
    std::vector<SpectrsRecord> shown;
    const char* error;  // nullptr: no error
  } cases[] = {
      {{SpectrsRecord::Text("a", ""), SpectrsRecord::Date("Дата", 2013, 2, 30)},
       "Invalid argument to date encode"},
      {{SpectrsRecord::Date("Дата", 2013, 2, 30)}, "Invalid argument to date encode"},
      {{SpectrsRecord::Text("a", ""), SpectrsRecord::Text("b", ""), SpectrsRecord::Time("Время", 24, 0, 0)},
       "Invalid argument to time encode"},
      // the 13th attribute is never shown
      {{SpectrsRecord::Text("a", ""), SpectrsRecord::Text("b", ""), SpectrsRecord::Text("c", ""),
        SpectrsRecord::Date("Дата", 2013, 2, 30)},
       nullptr},
  };
  for (const Case& c : cases) {
    SpectrsCurve curve = CurveWithShown(c.shown);
    curve.Attributes[8] = SpectrsRecord::Time("Девятый", 99, 99, 99);  // never shown
    // A plug-in with an all-zero date is never formatted, so it cannot raise.
    curve.Plugins = {SpectrsRecord::Date("Модуль", 0, 0, 0)};          // never shown
    TSpectrsReader reader(kRussian);
    ASSERT_NO_THROW(reader.ReadBuffer(AsBytes(BuildSpectrs(OneCurve(curve)))));
    ASSERT_EQ(reader.CurveCount(), 1);
    // A nullptr error marks the case whose bad date sits in the never-shown 13th position.
    if (!c.error) {
      EXPECT_NO_THROW(reader.GetCurveInfo(0));
      continue;
    }
    try {
      reader.GetCurveInfo(0);
      ADD_FAILURE() << "no error, expected " << c.error;
    } catch (const EConvertError& e) {
      EXPECT_STREQ(e.what(), c.error);
    }
  }
}

TEST(SpectrsReader, DateAndTimeLimits) {
  struct Case {
    unsigned a, b, c;
    bool valid;
  };
  // Years run from 1 to 9999, months from 1 to 12 and days within the month. February 29 is valid
  // in 2012 and 2000 but not in 2013 or 1900.
  const Case dates[] = {
      {2013, 10, 31, true}, {2012, 2, 29, true},  {2000, 2, 29, true},  {1, 1, 1, true},
      {9999, 12, 31, true}, {2013, 2, 29, false}, {1900, 2, 29, false}, {2013, 4, 31, false},
      {0, 1, 1, false},     {10000, 1, 1, false}, {65535, 1, 1, false}, {2013, 0, 1, false},
      {2013, 13, 1, false}, {2013, 1, 0, false},  {2013, 1, 32, false}, {2013, 255, 255, false}};
  for (const Case& d : dates) {
    if (d.valid) {
      EXPECT_NO_THROW(FormatShortDate(d.a, d.b, d.c, kRussian)) << d.a << "-" << d.b << "-" << d.c;
    } else {
      EXPECT_THROW(FormatShortDate(d.a, d.b, d.c, kRussian), EConvertError)
          << d.a << "-" << d.b << "-" << d.c;
    }
  }
  const CTimeLocale cTime;
  EXPECT_EQ(FormatShortDate(2013, 10, 31, kRussian), "31.10.2013");
  // The format string may use full day and month names, which come from the C time locale set just
  // above.
  EXPECT_EQ(FormatShortDate(2013, 10, 31, TLocaleFormats{'.', "%A %d %B %Y", ""}),
            "Thursday 31 October 2013");

  // Hours run from 0 to 23, minutes and seconds from 0 to 59; 65535 and 255 are rejected rather
  // than wrapped.
  const Case times[] = {{0, 0, 0, true},   {23, 59, 59, true},   {24, 0, 0, false},  {0, 60, 0, false},
                        {0, 0, 60, false}, {65535, 0, 0, false}, {12, 255, 0, false}};
  for (const Case& t : times) {
    if (t.valid) {
      EXPECT_NO_THROW(FormatLongTime(t.a, t.b, t.c, kRussian)) << t.a << ":" << t.b << ":" << t.c;
    } else {
      EXPECT_THROW(FormatLongTime(t.a, t.b, t.c, kRussian), EConvertError) << t.a << ":" << t.b << ":" << t.c;
    }
  }
  EXPECT_EQ(FormatLongTime(0, 0, 0, kRussian), "00:00:00");
  // On the 12-hour clock, midnight reads 12:00:00 AM.
  EXPECT_EQ(FormatLongTime(0, 0, 0, kEnglish), "12:00:00 AM");
}

TEST(SpectrsReader, PluginsAreReadAndStoredButNeverHandedOut) {
  SpectrsCurve curve = CurveWithShown({SpectrsRecord::Text("Имя", "A")});
  // Ten plug-ins, the most the reader accepts; the damaged-file test shows that eleven are
  // rejected.
  for (int k = 1; k <= 10; ++k) curve.Plugins.push_back(SpectrsRecord::Text("Модуль", "PLUGIN"));
  curve.Plugins[0].Flags = 0xCAFE;
  TSpectrsReader reader(kRussian);
  reader.ReadBuffer(AsBytes(BuildSpectrs(OneCurve(curve))));
  EXPECT_EQ(reader.GetCurveInfo(0).AttributeText, "A  Дата:");
  const TPlugins& plugins = reader.Curve(0).plugins;
  // All ten are stored in slots numbered from 1: Slot(10) exists and Slot(11) is null. The flags
  // 0xCAFE are kept in dwFlags, yet plug-in text never enters AttributeText.
  EXPECT_EQ(plugins.Count(), 10);
  ASSERT_NE(plugins.Slot(10), nullptr);
  EXPECT_EQ(plugins.Slot(11), nullptr);
  EXPECT_EQ(plugins.Slot(1)->Name, "Модуль");
  EXPECT_EQ(plugins.Slot(1)->dwFlags, 0xCAFEu);
  EXPECT_EQ(plugins.Slot(1)->saType, saString);
  EXPECT_EQ(plugins.Slot(1)->ToString(kRussian), "PLUGIN");
}

TEST(SpectrsReader, TwoFilesIntoOneReaderGiveBothInFileOrder) {
  TempDir dir;
  SpectrsFile second = OneCurve(CurveWithShown({SpectrsRecord::Text("Имя", "Третий")}));
  TSpectrsReader reader(kRussian);
  // Read appends, so the second file's curve continues the numbering at index 2.
  reader.Read(test::WriteSpectrs(dir, "1.spectrs", TwoCurves()));
  reader.Read(test::WriteSpectrs(dir, "2.spectrs", second));
  ASSERT_EQ(reader.CurveCount(), 3);
  EXPECT_TRUE(reader.GetCurveInfo(0).AttributeText.starts_with("Спектр А  Дата:"));
  EXPECT_EQ(reader.GetCurveInfo(1).AttributeText, "Спектр Б  Дата:");
  EXPECT_EQ(reader.GetCurveInfo(2).AttributeText, "Третий  Дата:");
  // Indices outside 0..CurveCount-1 raise std::out_of_range, and Clear leaves no index valid.
  EXPECT_THROW(reader.GetCurveInfo(3), std::out_of_range);
  EXPECT_THROW(reader.GetCurveInfo(-1), std::out_of_range);
  reader.Clear();
  EXPECT_EQ(reader.CurveCount(), 0);
  EXPECT_THROW(reader.GetCurveInfo(0), std::out_of_range);
}

TEST(SpectrsReader, DroppedPointsGoWhileEveryOtherCurveStaysWhole) {
  // Curves of a few megabytes each, so that the memory before the dropped ones is handed back
  // in whole pages while the curves after them are still read from the same bytes.
  constexpr std::size_t kPoints = 300000;
  SpectrsFile big, small;
  for (int c = 0; c < 4; ++c) {
    SpectrsCurve curve = CurveWithShown({SpectrsRecord::Text("Имя", "Большой " + std::to_string(c))});
    curve.X.resize(kPoints);
    curve.Y.assign(1, std::vector<float>(kPoints));
    for (std::size_t i = 0; i < kPoints; ++i) {
      curve.X[i] = 300.0f + static_cast<float>(i) * 1e-3f;
      // Values run from 1 to 65521 and vary with both the point and the curve, so data moved
      // between curves or zeroed would show.
      curve.Y[0][i] = static_cast<float>((i * 7919 + static_cast<std::size_t>(c) * 104729) % 65521) + 1.0f;
    }
    big.Curves.push_back(std::move(curve));
  }
  small = TwoCurves();
  TSpectrsReader reader(kRussian);
  reader.ReadBuffer(AsBytes(BuildSpectrs(big)));
  reader.ReadBuffer(AsBytes(BuildSpectrs(small)));
  ASSERT_EQ(reader.CurveCount(), 6);
  std::vector<TCurveInfo> before;
  // Copies of every curve's data taken before any drop, to compare against later.
  for (int c = 0; c < 6; ++c) before.push_back(reader.GetCurveInfo(c));

  // A dropped curve keeps its attribute text but hands out no X or layers and stores no X values;
  // every other curve must equal its copy exactly.
  auto expectHeld = [&](std::initializer_list<int> dropped, const std::string& when) {
    for (int c = 0; c < 6; ++c) {
      const TCurveInfo now = reader.GetCurveInfo(c);
      EXPECT_EQ(now.AttributeText, before[static_cast<std::size_t>(c)].AttributeText) << when << ", curve " << c;
      if (std::find(dropped.begin(), dropped.end(), c) != dropped.end()) {
        EXPECT_TRUE(now.PointsData.XValues.empty()) << when << ", curve " << c;
        EXPECT_TRUE(now.PointsData.YValues.empty()) << when << ", curve " << c;
        EXPECT_EQ(reader.Curve(c).data.XValues().size(), 0u) << when << ", curve " << c;
        continue;
      }
      const TXYSpectrData& was = before[static_cast<std::size_t>(c)].PointsData;
      EXPECT_TRUE(now.PointsData.XValues == was.XValues) << when << ", curve " << c;
      EXPECT_TRUE(now.PointsData.YValues == was.YValues) << when << ", curve " << c;
    }
  };
  // Out of file order: nothing before the second curve is handed back while the first is held.
  reader.DropPoints(1);
  expectHeld({1}, "the second dropped");
  reader.DropPoints(0);
  reader.DropPoints(2);
  expectHeld({0, 1, 2}, "the first three dropped");
  reader.DropPoints(2);  // again: nothing changes
  reader.DropPoints(4);  // the first curve of the second file
  expectHeld({0, 1, 2, 4}, "and the second file's first");
  // Positions 6 and -1 lie outside the six curves and raise std::out_of_range without dropping
  // anything.
  EXPECT_THROW(reader.DropPoints(6), std::out_of_range);
  EXPECT_THROW(reader.DropPoints(-1), std::out_of_range);
  expectHeld({0, 1, 2, 4}, "after positions outside the list");
  reader.DropPoints(3);
  reader.DropPoints(5);
  expectHeld({0, 1, 2, 3, 4, 5}, "all dropped");
}

TEST(SpectrsReader, MissingOrUnreadableFileLeavesTheReaderUnchanged) {
  TempDir dir;
  TSpectrsReader reader(kRussian);
  reader.Read(test::WriteSpectrs(dir, "good.spectrs", TwoCurves()));
  const auto before = Snapshot(reader);
  // A FIFO or a device is refused without waiting for a writer or reading forever.
  ASSERT_EQ(::mkfifo(dir.File("pipe.spectrs").c_str(), 0644), 0);
  // /dev/zero would supply zero bytes without end if it were read.
  std::filesystem::create_symlink("/dev/zero", dir.File("zero.spectrs"));
  ::alarm(60);  // a reader that waits on the FIFO ends the test binary instead of hanging
  // A missing file, a directory, an empty path, a FIFO and a link to a device each raise
  // EInOutError with the same message and leave the snapshot as it was.
  for (const std::string& path : {dir.File("missing.spectrs"), dir.Path(), std::string(),
                                  dir.File("pipe.spectrs"), dir.File("zero.spectrs")}) {
    try {
      reader.Read(path);
      ADD_FAILURE() << "read " << path;
    } catch (const EInOutError& e) {
      EXPECT_STREQ(e.what(), "File not found or not opened, sorry:((") << path;
    }
    EXPECT_EQ(Snapshot(reader), before) << path;
  }
  ::alarm(0);
}

// A layer without points takes no file bytes but still has its array: the layers of a file
// may take no more memory than the file's size and a small allowance, so a small or sparse
// file cannot declare millions of them.
TEST(SpectrsReader, EmptyLayersAreChargedAgainstTheFilesSize) {
  // The memory charged for each layer, even an empty one.
  constexpr std::size_t kLayer = sizeof(TSingleArray);
  constexpr std::size_t kAllowance = TByteCursor::kBookkeepingAllowance;
  // One curve of `layers` empty layers, padded with zeros to `size` bytes.
  auto file = [](std::uint32_t layers, std::size_t size, int curves = 1) {
    SpectrsFile f;
    for (int c = 0; c < curves; ++c) {
      SpectrsCurve curve;
      curve.Layers = layers;
      f.Curves.push_back(curve);
    }
    std::string bytes = BuildSpectrs(f);
    if (bytes.size() < size) bytes.resize(size, '\0');
    return bytes;
  };
  // The limit is (size + allowance) / kLayer layers: that many are accepted and one more is
  // rejected. In the last case two curves each take just over half the budget, so only their sum
  // exceeds it.
  constexpr std::size_t kMiB = 1 << 20;
  struct Case {
    const char* what;
    std::string bytes;
    bool accepted;
  } cases[] = {
      {"three in a tiny file", file(3, 0), true},
      {"as many as a small file and the allowance pay for", file((1024 + kAllowance) / kLayer, 1024), true},
      {"one more than that", file((1024 + kAllowance) / kLayer + 1, 1024), false},
      {"as many as a MiB pays for", file((kMiB + kAllowance) / kLayer, kMiB), true},
      {"one more than a MiB pays for", file((kMiB + kAllowance) / kLayer + 1, kMiB), false},
      {"one per four bytes of a MiB", file(kMiB / 4, kMiB), false},
      {"one per byte of a MiB", file(kMiB, kMiB), false},
      {"the charge adds up over the curves", file((kMiB + kAllowance) / kLayer / 2 + 1, kMiB, 2), false},
  };
  for (const Case& c : cases) {
    TSpectrsReader reader(kRussian);
    if (c.accepted) {
      ASSERT_NO_THROW(reader.ReadBuffer(AsBytes(c.bytes))) << c.what;
      // The stored layers must fit within the file's size plus the allowance.
      EXPECT_LE(reader.Curve(0).data.dwLayers * kLayer, c.bytes.size() + kAllowance) << c.what;
    } else {
      EXPECT_THROW(reader.ReadBuffer(AsBytes(c.bytes)), EFileFormatError) << c.what;
      // A rejected file leaves no curve behind.
      EXPECT_EQ(reader.CurveCount(), 0) << c.what;
    }
  }
}

// Damaged files, each next to the good file it was made from.
TEST(SpectrsReader, RejectsDamagedFilesWholeAndKeepsWhatItHeld) {
  // Only the second curve is damaged, so the first curve reads correctly but the whole file must
  // still be rejected.
  auto withCurve = [](auto change) {
    SpectrsFile f = TwoCurves();
    change(f.Curves[1]);
    return f;
  };
  struct Case {
    const char* what;
    SpectrsFile file;
  } cases[] = {
      {"attribute count above 255", withCurve([](SpectrsCurve& c) { c.AttributeCount = 256; })},
      {"attribute count above the records present",
       withCurve([](SpectrsCurve& c) { c.AttributeCount = 255; })},
      {"plug-in count above 10",
       withCurve([](SpectrsCurve& c) { c.Plugins.assign(11, SpectrsRecord::Word("M", 1)); })},
      {"name longer than 140 bytes",
       withCurve([](SpectrsCurve& c) { c.Attributes[0].Name = std::string(71, 'n'); })},
      {"name length of nearly 4 GB",
       withCurve([](SpectrsCurve& c) { c.Attributes[3].NameLength = 0xFFFFFFF0u; })},
      {"payload beyond the file",
       withCurve([](SpectrsCurve& c) { c.Attributes[2].PayloadSize = 0x7FFFFFFFu; })},
      {"shown word with one byte",
       withCurve([](SpectrsCurve& c) { c.Attributes[9] = SpectrsRecord::Raw(0, "W", "\x01"); })},
      {"shown single with three bytes",
       withCurve([](SpectrsCurve& c) { c.Attributes.push_back(SpectrsRecord::Raw(1, "S", "abc")); })},
      {"shown date with no payload",
       withCurve([](SpectrsCurve& c) { c.Attributes.push_back(SpectrsRecord::Raw(3, "Дата", "")); })},
      {"shown time with two bytes", withCurve([](SpectrsCurve& c) {
         c.Attributes.push_back(SpectrsRecord::Raw(0, "a", "ab"));
         c.Attributes.push_back(SpectrsRecord::Raw(4, "Время", "ab"));
       })},
      {"more points than bytes left", withCurve([](SpectrsCurve& c) { c.Size = 3; })},
      {"more layers than bytes left", withCurve([](SpectrsCurve& c) { c.Layers = 2; })},
      {"points times layers past 32 bits", withCurve([](SpectrsCurve& c) {
         c.Size = 0x40000000u;
         c.Layers = 3;
       })},
      {"points times layers near 64 bits", withCurve([](SpectrsCurve& c) {
         c.Size = 0xFFFFFFFFu;
         c.Layers = 0xFFFFFFFFu;
       })},
      {"billions of empty layers", withCurve([](SpectrsCurve& c) {
         c.X.clear();
         c.Y.clear();
         c.Layers = 0xFFFFFFFFu;
       })},
      {"curve count above the curves present",
       [] {
         SpectrsFile f = TwoCurves();
         f.CurveCount = 3;
         return f;
       }()},
      {"curve count the file cannot hold",
       [] {
         SpectrsFile f = TwoCurves();
         f.CurveCount = INT32_MAX;
         return f;
       }()},
  };
  TempDir dir;
  TSpectrsReader reader(kRussian);
  reader.Read(test::WriteSpectrs(dir, "good.spectrs", TwoCurves()));
  const auto before = Snapshot(reader);
  // One reader for all cases: each failed read must leave the curves of good.spectrs exactly as
  // they were.
  for (const Case& c : cases) {
    try {
      reader.Read(test::WriteSpectrs(dir, "bad.spectrs", c.file));
      ADD_FAILURE() << "accepted: " << c.what;
    } catch (const EFileFormatError& e) {
      EXPECT_STREQ(e.what(), "Wrong file format") << c.what;
    }
    EXPECT_EQ(Snapshot(reader), before) << c.what;
  }
}

TEST(SpectrsReader, AcceptsTheLimitsNextToTheDamagedCases) {
  SpectrsCurve c = CurveWithShown({SpectrsRecord::Text("Имя", "A")});
  c.Attributes[0].Name = std::string(70, 'n');          // 140 bytes
  // A date whose payload is too short to hold one passes, because the ninth record is never
  // formatted.
  c.Attributes[8] = SpectrsRecord::Raw(3, "Дата", "");  // too short, but never shown
  while (c.Attributes.size() < 255) c.Attributes.push_back(SpectrsRecord::Raw(1, "S", "x"));
  c.Plugins.assign(10, SpectrsRecord::Raw(4, "Время", ""));
  c.Attributes[10] = SpectrsRecord::Text("Дата", "не дата");
  c.Attributes[11] = SpectrsRecord::Raw(2, "Время", "");
  c.Attributes[3].Name.clear();  // a record without a name
  TSpectrsReader reader(kRussian);
  ASSERT_NO_THROW(reader.ReadBuffer(AsBytes(BuildSpectrs(OneCurve(c)))));
  EXPECT_EQ(reader.Curve(0).attribs.Count(), 255);
  EXPECT_EQ(reader.Curve(0).attribs.Slot(1)->Name, std::string(70, 'n'));
  // The shown text follows each record's type, not its name: a text record named Дата shows as
  // text, and an empty text named Время shows nothing.
  EXPECT_EQ(reader.GetCurveInfo(0).AttributeText, "A  Дата:не дата  Время:");
}

TEST(SpectrsReader, EveryTruncatedFileIsRejectedAndChangesNothing) {
  const std::string whole = BuildSpectrs(TwoCurves());
  TSpectrsReader reader(kRussian);
  reader.ReadBuffer(AsBytes(whole));
  const auto before = Snapshot(reader);
  // Every prefix from 0 bytes to one byte short of the whole file must be rejected.
  for (std::size_t n = 0; n < whole.size(); ++n) {
    // A copy of exactly n bytes, so reading past it is caught by the sanitizers.
    const std::vector<std::uint8_t> prefix(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_THROW(reader.ReadBuffer(prefix), EFileFormatError) << n << " of " << whole.size();
  }
  // After all the failed reads, the reader still holds what the whole file gave.
  EXPECT_EQ(Snapshot(reader), before);
}

TEST(SpectrsReader, DefaultsToTheUserLocaleFromTheEnvironment) {
  const char* saved = std::getenv("LC_ALL");
  const std::string savedValue = saved ? saved : "";
  // Both the C locale and a locale name that does not exist give the C formats, and a
  // default-constructed reader takes them from UserLocaleFormats.
  for (const char* name : {"C", "xx_NOWHERE.bogus"}) {
    ::setenv("LC_ALL", name, 1);
    const TLocaleFormats f = UserLocaleFormats();
    EXPECT_EQ(f.DecimalSeparator, '.') << name;
    EXPECT_EQ(f.ShortDateFormat, "%m/%d/%y") << name;
    EXPECT_EQ(f.LongTimeFormat, "%H:%M:%S") << name;
    const TSpectrsReader reader;
    EXPECT_EQ(reader.Formats().ShortDateFormat, "%m/%d/%y") << name;
  }
  // Restores LC_ALL, or removes it if it was unset, so later tests see the original environment.
  if (saved) {
    ::setenv("LC_ALL", savedValue.c_str(), 1);
  } else {
    ::unsetenv("LC_ALL");
  }
}

}  // namespace
}  // namespace varnel
