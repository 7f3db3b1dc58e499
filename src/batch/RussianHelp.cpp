/*
 * Makes CLI11's help and parse errors Russian: a formatter with translated labels and columns
 * aligned by UTF-8 character count, a setup function that installs it with the help flag and a
 * hint on errors, and a parse wrapper that passes what the library prints through TerminalText.
 */
#include "batch/RussianHelp.h"

#include <memory>
#include <sstream>

#include "batch/BatchCommand.h"
#include "text/Encoding.h"

namespace varnel {

namespace {

class RussianHelp : public CLI::Formatter {
 public:
  RussianHelp() {
    label("Usage", "Использование");
    label("OPTIONS", "ПАРАМЕТРЫ");
    label("Positionals", "Аргументы");
    label("Options", "Параметры");
    label("REQUIRED", "(обязательно)");
    column_width(32);
  }
  std::string make_option(const CLI::Option* opt, bool isPositional) const override {
    const std::string name = "  " + make_option_name(opt, isPositional) + make_option_opts(opt);
    const std::string desc = make_option_desc(opt);
    // Width is counted in characters, not bytes, so Cyrillic names line up: a name of 11
    // characters gets 21 spaces to reach column 32, and a name of 32 or more puts its description
    // on the next line, indented by the full column.
    const std::size_t width = Utf8CharCount(name);
    std::string out = name;
    if (!desc.empty()) {
      if (width >= column_width_)
        out += "\n" + std::string(column_width_, ' ');
      else
        out += std::string(column_width_ - width, ' ');
      out += desc;
    }
    return out + "\n";
  }
};

}  // namespace

void UseRussianHelp(CLI::App& app, const std::string& helpCommand) {
  app.formatter(std::make_shared<RussianHelp>());
  // The default group applies only to options added after this call.
  app.option_defaults()->group("Параметры");
  app.set_help_flag("-h,--help", "показать эту справку и выйти");
  app.failure_message([helpCommand](const CLI::App*, const CLI::Error& e) {
    return std::string(e.what()) + "\nПодробнее: " + helpCommand + " --help\n";
  });
}

std::optional<int> ParseOrSay(CLI::App& app, int argc, const char* const* argv, std::ostream& out,
                              std::ostream& err) {
  try {
    app.parse(argc, argv);
    return std::nullopt;
  } catch (const CLI::ParseError& e) {
    std::ostringstream o, m;
    // app.exit writes into the string streams rather than the real ones, so its text can go
    // through TerminalText before it reaches the terminal.
    const int code = app.exit(e, o, m);
    out << TerminalText(o.str(), true);
    err << TerminalText(m.str(), true);
    return code;
  }
}

}  // namespace varnel
