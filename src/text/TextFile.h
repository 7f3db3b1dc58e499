#pragma once
// Token-based reading and line-based writing of the program's text files.
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The whole-file readers (ReadFileBytes, ReadWholeFile, FileExists, ...) come with it.
#include "text/FileBytes.h"

namespace varnel {

// Replaces the file at `path` with `bytes` so that a failed write leaves the previous file
// whole: a temporary file beside the target is written and renamed over it. Symbolic links
// are followed and their target replaced; a target the user may not write raises the
// no-rights error; a writable file in a folder where no file can be made is rewritten in
// place, with a marker that makes an interrupted rewrite known at the next start
// (text/AtomicWrite.h); a device or FIFO is written directly. Raises EInOutError with the
// system's text, naming the file.
// The replacement keeps the old file's permission bits (a new file gets 0644 less the
// umask) unless `mode` gives them.
void WriteFileAtomic(const std::string& path, std::string_view bytes, int mode = -1);

// Reader of number tokens. Everything with a code of 32 or less separates tokens; a token
// is at most 64 characters; "." is the decimal point whatever the locale. A bad token's
// error carries the file's name (when read from a file) and the token's line.
class TextFileReader {
 public:
  static constexpr size_t kMaxTokenLength = 64;

  explicit TextFileReader(const std::string& path);
  // Reads a copy of text in memory (tests, and callers that loaded the file).
  static TextFileReader FromText(std::string_view text);
  // Reads text in memory without a copy; the caller keeps it unchanged while the reader is used.
  static TextFileReader OverText(std::string_view text);

  // Skips separators, then reads one token. At the end of the file the value is 0 and no
  // error is raised; a token that is not a number raises "Invalid numeric input".
  double ReadNumberToken();
  long long ReadIntegerToken();
  // Skips the rest of the current line, its line end included.
  void SkipLine();
  // True only when no character at all is left; trailing separators count as content.
  bool AtEndOfFile() const { return pos_ >= text_.size(); }
  // From now on a token is the whole run of characters up to the next separator, however
  // long, instead of at most 64 characters: for files whose writer makes longer numbers.
  void ReadLongTokensWhole() { maxToken_ = std::string::npos; }

  // Reads every complete (x, y) pair of number tokens until the end; a single unpaired
  // last token is ignored. Raises "Invalid numeric input" on a bad token.
  void ReadPairs(std::vector<double>& xs, std::vector<double>& ys);

 private:
  TextFileReader() = default;
  // Moves past separators; false at the end of the file.
  bool SkipSeparators();
  // Next token's text, or an empty view at the end of the file.
  std::string_view NextToken();
  // The number token that starts at the current position (not a separator).
  double NumberHere();
  // Adds the file and the line of the current position to an error leaving the reader.
  void MarkPlace(class ErrorPlace& place) const;
  void ReadAllPairs(std::vector<double>& xs, std::vector<double>& ys);

  std::string path_;
  // The text: the bytes the reader holds (read from the file, or copied by FromText), or the
  // caller's (OverText). Moving the bytes does not move their memory, so the view stays valid.
  FileBytes file_;
  std::string_view text_;
  size_t pos_ = 0;
  size_t maxToken_ = kMaxTokenLength;
};

// Collects lines (UTF-8), then writes them with CR LF in Windows-1251 on Close, replacing
// the file atomically. A writer destroyed without Close writes nothing.
class TextFileWriter {
 public:
  explicit TextFileWriter(const std::string& path);
  void WriteLine(std::string_view utf8Text);
  void Close();

 private:
  std::string path_;
  std::string buffer_;
  bool closed_ = false;
};

// The bytes TextFileWriter writes for these lines: Windows-1251, CR LF after each.
std::string EncodeTextLines(std::span<const std::string> lines);
// Writes all lines to a file as TextFileWriter does.
void WriteTextLines(const std::string& path, std::span<const std::string> lines);

}  // namespace varnel
