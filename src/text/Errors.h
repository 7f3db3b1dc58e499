#pragma once
// The error types of the program. Each carries the exact text the user sees in the
// general error message.
#include <stdexcept>
#include <string>

namespace varnel {

// Where in a file an error was found: the file's name and the line of a text file (1-based)
// or the byte offset in a binary file. Readers fill in what they know as the error passes
// through them; the general error message shows it under the error's own text, which
// stays as it is.
class ErrorPlace {
 public:
  const std::string& File() const { return file_; }
  long long Line() const { return line_; }
  long long Offset() const { return offset_; }
  bool Known() const { return !file_.empty() || line_ > 0 || offset_ >= 0; }
  // Each part is kept once set: the reader nearest the fault knows it best.
  void SetFile(const std::string& file) {
    if (file_.empty()) file_ = file;
  }
  void SetLine(long long line) {
    if (line_ <= 0) line_ = line;
  }
  void SetOffset(long long offset) {
    if (offset_ < 0) offset_ = offset;
  }

 private:
  std::string file_;
  long long line_ = 0;
  long long offset_ = -1;
};

// A control's text that is not a number.
class EConvertError : public std::runtime_error, public ErrorPlace {
 public:
  using std::runtime_error::runtime_error;
  // The text is quoted up to a NUL character it may hold (a damaged file), so the message
  // stays whole where it is shown as a C string.
  static EConvertError NotAFloat(const std::string& text) {
    return EConvertError("'" + text.substr(0, text.find('\0')) + "' is not a valid floating point value");
  }
  static EConvertError NotAnInteger(const std::string& text) {
    return EConvertError("'" + text.substr(0, text.find('\0')) + "' is not a valid integer value");
  }
};

// Input/output: a file that cannot be opened, read or written, or a token that is not a number.
class EInOutError : public std::runtime_error, public ErrorPlace {
 public:
  using std::runtime_error::runtime_error;
  static EInOutError InvalidNumericInput() { return EInOutError("Invalid numeric input"); }
};

// Arithmetic that would yield an infinite or undefined value; a reader whose number is out of
// range marks where it was.
class EMathError : public std::runtime_error, public ErrorPlace {
 public:
  using std::runtime_error::runtime_error;
  static EMathError FloatDivByZero() { return EMathError("Floating point division by zero"); }
  static EMathError InvalidOp() { return EMathError("Invalid floating point operation"); }
  static EMathError IntDivByZero() { return EMathError("Division by zero"); }
};

// A binary file whose layout is not what the reader expects.
class EFileFormatError : public std::runtime_error, public ErrorPlace {
 public:
  EFileFormatError() : std::runtime_error("Wrong file format") {}
  using std::runtime_error::runtime_error;
};

// Bad arguments to a numeric routine or an internal consistency failure.
class EArgumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace varnel
