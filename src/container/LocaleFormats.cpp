#include "container/LocaleFormats.h"

#include <langinfo.h>
#include <locale.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <vector>

#include "text/Errors.h"

namespace varnel {

namespace {
std::string Strftime(const std::string& format, const std::tm& t) {
  if (format.empty()) return {};
  // strftime returns 0 both when the buffer is too small and when the text is empty.
  for (std::size_t size = 64; size <= 64 * 1024 + format.size() * 64; size *= 2) {
    std::vector<char> buf(size);
    const std::size_t n = std::strftime(buf.data(), buf.size(), format.c_str(), &t);
    if (n > 0) return std::string(buf.data(), n);
  }
  return {};
}

std::string LangInfo(nl_item item, locale_t loc, const char* fallback) {
  const char* s = nl_langinfo_l(item, loc);
  return s && *s ? std::string(s) : std::string(fallback);
}
}  // namespace

TLocaleFormats UserLocaleFormats() {
  locale_t loc = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(nullptr));
  if (!loc) loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  TLocaleFormats f;
  if (!loc) return f;
  const std::string radix = LangInfo(RADIXCHAR, loc, ".");
  // A separator of more than one byte (a non-ASCII character) has no single-char form.
  f.DecimalSeparator = radix.size() == 1 ? radix[0] : '.';
  f.ShortDateFormat = LangInfo(D_FMT, loc, "%m/%d/%y");
  f.LongTimeFormat = LangInfo(T_FMT, loc, "%H:%M:%S");
  freelocale(loc);
  return f;
}

std::string FormatShortDate(unsigned year, unsigned month, unsigned day, const TLocaleFormats& formats) {
  using namespace std::chrono;
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31)
    throw EConvertError("Invalid argument to date encode");
  const year_month_day ymd{std::chrono::year(static_cast<int>(year)), std::chrono::month(month),
                           std::chrono::day(day)};
  if (!ymd.ok()) throw EConvertError("Invalid argument to date encode");
  const sys_days date{ymd};
  std::tm t{};
  t.tm_year = static_cast<int>(year) - 1900;
  t.tm_mon = static_cast<int>(month) - 1;
  t.tm_mday = static_cast<int>(day);
  t.tm_wday = static_cast<int>(weekday(date).c_encoding());
  t.tm_yday = static_cast<int>((date - sys_days{ymd.year() / January / 1}).count());
  return Strftime(formats.ShortDateFormat, t);
}

std::string FormatLongTime(unsigned hour, unsigned minute, unsigned second, const TLocaleFormats& formats) {
  if (hour >= 24 || minute >= 60 || second >= 60) throw EConvertError("Invalid argument to time encode");
  // A bare time has no date; the date fields hold 1 January 1970 (a Thursday) for any
  // conversion of the format that would show one.
  std::tm t{};
  t.tm_year = 70;
  t.tm_mday = 1;
  t.tm_wday = 4;
  t.tm_hour = static_cast<int>(hour);
  t.tm_min = static_cast<int>(minute);
  t.tm_sec = static_cast<int>(second);
  return Strftime(formats.LongTimeFormat, t);
}

}  // namespace varnel
