#pragma once
// The user's locale settings that container attribute texts follow. They are passed in
// rather than read from the process, so the program's own decimal separator (which the
// line table switches to ".") does not leak into them and tests can fix them.
#include <string>

namespace varnel {

struct TLocaleFormats {
  char DecimalSeparator = '.';
  // strftime conversions (%d, %m, %Y, %H, %M, %S, ...), as the C library's locale data gives them.
  std::string ShortDateFormat = "%m/%d/%y";
  std::string LongTimeFormat = "%H:%M:%S";
};

// The settings of the user's locale (the LANG / LC_* environment), whatever the process
// has set with setlocale since; the C locale's when the environment names no valid locale.
TLocaleFormats UserLocaleFormats();

// The date in the short date format; raises EConvertError "Invalid argument to date encode"
// unless the year is 1 to 9999, the month 1 to 12 and the day exists in that month.
std::string FormatShortDate(unsigned year, unsigned month, unsigned day, const TLocaleFormats& formats);
// The time in the long time format; raises EConvertError "Invalid argument to time encode"
// for an hour of 24 or more or a minute or second of 60 or more.
std::string FormatLongTime(unsigned hour, unsigned minute, unsigned second, const TLocaleFormats& formats);

}  // namespace varnel
