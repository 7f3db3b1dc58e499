#include "text/TextFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "text/Encoding.h"
#include "text/Errors.h"
#include "text/NumberStart.h"
#include "text/NumberText.h"

namespace varnel {

namespace {

inline bool IsSeparator(char c) {
  return static_cast<unsigned char>(c) <= 32;
}

}  // namespace

TextFileReader::TextFileReader(const std::string& path) : path_(path), file_(ReadFileBytes(path)) {
  text_ = file_.Text();
}

TextFileReader TextFileReader::FromText(std::string_view text) {
  TextFileReader r;
  r.file_ = FileBytes::Copy({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  r.text_ = r.file_.Text();
  return r;
}

TextFileReader TextFileReader::OverText(std::string_view text) {
  TextFileReader r;
  r.text_ = text;
  return r;
}

bool TextFileReader::SkipSeparators() {
  const char* data = text_.data();
  const size_t n = text_.size();
  size_t p = pos_;
  while (p < n && IsSeparator(data[p])) {
    // A NUL byte is never part of a text file: the file is binary or damaged.
    if (data[p] == '\0') {
      pos_ = p;
      throw EInOutError::InvalidNumericInput();
    }
    ++p;
  }
  pos_ = p;
  return p < n;
}

std::string_view TextFileReader::NextToken() {
  if (!SkipSeparators()) return {};
  const char* data = text_.data();
  const size_t n = text_.size();
  size_t p = pos_;
  const size_t start = p;
  const size_t limit = n - p > maxToken_ ? p + maxToken_ : n;
  while (p < limit && !IsSeparator(data[p])) ++p;
  pos_ = p;
  if (p < n && data[p] == '\0') throw EInOutError::InvalidNumericInput();
  return std::string_view(data + start, p - start);
}

void TextFileReader::MarkPlace(ErrorPlace& place) const {
  // Counted only when something failed; reading never keeps track of lines.
  const size_t at = std::min(pos_, text_.size());
  place.SetLine(1 + std::count(text_.begin(), text_.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
  if (!path_.empty()) place.SetFile(path_);
}

namespace {

// The usual number token in one pass, at `start` (not a separator): the number that starts
// there is the token when a separator other than NUL (or the end) follows within the token's
// length. Returns the end of the token, or nullptr for anything else, which the full rules
// then judge.
inline const char* QuickNumber(const char* start, const char* end, size_t maxToken, double& out) {
  double v = 0;
  const char* after = ReadNumberStart(start, end, v);
  if (!after || static_cast<size_t>(after - start) > maxToken) return nullptr;
  if (after != end && (!IsSeparator(*after) || *after == '\0')) return nullptr;
  out = v;
  return after;
}

}  // namespace

double TextFileReader::NumberHere() {
  const char* data = text_.data();
  double v = 0;
  if (const char* after = QuickNumber(data + pos_, data + text_.size(), maxToken_, v)) {
    pos_ = static_cast<size_t>(after - data);
    return v;
  }
  // Anything else is cut as a token and judged by the full rules (a NUL after the number
  // ends the token and makes it invalid there).
  const std::string_view tok = NextToken();
  if (!ParseToken(tok, v)) throw EInOutError::InvalidNumericInput();
  return v;
}

double TextFileReader::ReadNumberToken() {
  try {
    if (!SkipSeparators()) return 0;
    return NumberHere();
  } catch (EInOutError& e) {
    MarkPlace(e);
    throw;
  }
}

long long TextFileReader::ReadIntegerToken() {
  try {
    const std::string_view tok = NextToken();
    if (tok.empty()) return 0;
    long long v = 0;
    if (!TryParseInteger(tok, v)) throw EInOutError::InvalidNumericInput();
    return v;
  } catch (EInOutError& e) {
    MarkPlace(e);
    throw;
  }
}

void TextFileReader::SkipLine() {
  const size_t nl = text_.find('\n', pos_);
  pos_ = nl == std::string::npos ? text_.size() : nl + 1;
}

void TextFileReader::ReadPairs(std::vector<double>& xs, std::vector<double>& ys) {
  try {
    ReadAllPairs(xs, ys);
  } catch (EInOutError& e) {
    MarkPlace(e);
    throw;
  }
}

void TextFileReader::ReadAllPairs(std::vector<double>& xs, std::vector<double>& ys) {
  // Real files hold eight or more bytes per number; reserving avoids regrowth on big files.
  const size_t guess = (text_.size() - pos_) / 16 + 1;
  xs.reserve(xs.size() + guess);
  ys.reserve(ys.size() + guess);
  AdviseHugePages(xs.data() + xs.size(), guess * sizeof(double));
  AdviseHugePages(ys.data() + ys.size(), guess * sizeof(double));
  // The tokens of the usual file are taken in one loop over the text; anything unusual (a
  // NUL, a token QuickNumber leaves to the full rules) goes through the one-token steps
  // from the same position, so every token is judged as ReadNumberToken judges it.
  const char* const data = text_.data();
  const char* const end = data + text_.size();
  const char* p = data + pos_;
  for (;;) {
    double v[2];
    for (int k = 0; k < 2; ++k) {
      while (p != end && IsSeparator(*p) && *p != '\0') ++p;
      if (p == end) {
        pos_ = text_.size();
        return;  // an unpaired last token makes no point
      }
      const char* after = IsSeparator(*p) ? nullptr : QuickNumber(p, end, maxToken_, v[k]);
      if (after) {
        p = after;
        continue;
      }
      pos_ = static_cast<size_t>(p - data);
      if (!SkipSeparators()) return;
      v[k] = NumberHere();
      p = data + pos_;
    }
    xs.push_back(v[0]);
    ys.push_back(v[1]);
  }
}

TextFileWriter::TextFileWriter(const std::string& path) : path_(path) {}

void TextFileWriter::WriteLine(std::string_view utf8Text) {
  buffer_ += Utf8ToCp1251(utf8Text);
  buffer_ += "\r\n";
}

void TextFileWriter::Close() {
  if (closed_) return;
  closed_ = true;
  WriteFileAtomic(path_, buffer_);
}

std::string EncodeTextLines(std::span<const std::string> lines) {
  std::string bytes;
  for (const auto& l : lines) {
    bytes += Utf8ToCp1251(l);
    bytes += "\r\n";
  }
  return bytes;
}

void WriteTextLines(const std::string& path, std::span<const std::string> lines) {
  WriteFileAtomic(path, EncodeTextLines(lines));
}

}  // namespace varnel
