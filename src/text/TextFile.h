#pragma once
// Token-based reading and line-based writing of the program's text files.
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varnel {

// Reads a whole file into memory; raises EInOutError ("File not found" or the system's
// text) when it cannot be opened or read.
std::string ReadWholeFile(const std::string& path);
bool FileExists(const std::string& path);

// Replaces `path` atomically with `bytes`: a temporary file in the same folder is written
// and renamed over the target, so a failed write leaves the previous file whole.
void WriteFileAtomic(const std::string& path, std::string_view bytes);

// Reader of number tokens. Everything with a code of 32 or less separates tokens; a token
// is at most 64 characters; "." is the decimal point whatever the locale.
class TextFileReader {
 public:
  explicit TextFileReader(const std::string& path);
  // Reads from text already in memory (tests, and callers that loaded the file).
  static TextFileReader FromText(std::string text);

  // Skips separators, then reads one token. At the end of the file the value is 0 and no
  // error is raised; a token that is not a number raises "Invalid numeric input".
  double ReadNumberToken();
  long long ReadIntegerToken();
  // Skips the rest of the current line, its line end included.
  void SkipLine();
  // True only when no character at all is left; trailing separators count as content.
  bool AtEndOfFile() const { return pos_ >= text_.size(); }

  // Reads every complete (x, y) pair of number tokens until the end; a single unpaired
  // last token is ignored. Raises "Invalid numeric input" on a bad token.
  void ReadPairs(std::vector<double>& xs, std::vector<double>& ys);

 private:
  TextFileReader() = default;
  // Next token's text, or an empty view at the end of the file.
  std::string_view NextToken();

  std::string text_;
  size_t pos_ = 0;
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

// Writes all lines to a file as TextFileWriter does.
void WriteTextLines(const std::string& path, std::span<const std::string> lines);

}  // namespace varnel
