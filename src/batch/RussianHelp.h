#pragma once
// The help and the mistakes of varnel-batch's command lines in Russian: the library's own
// words translated, and the columns of the help aligned by the characters shown on the
// terminal rather than by bytes (each Cyrillic letter takes two).
#include <CLI/CLI.hpp>
#include <optional>
#include <ostream>
#include <string>

namespace varnel {

// Gives `app` the Russian help formatter, the help flag and the group of its options; call it
// before any option is added. A command-line mistake then points to `helpCommand` --help.
void UseRussianHelp(CLI::App& app, const std::string& helpCommand);

// Parses the command line into `app`. Where the run ends here (the help or the version asked
// for, or a mistake), prints the library's text with the terminal's control characters made
// harmless (the arguments it quotes may hold anything) and gives the library's exit code.
std::optional<int> ParseOrSay(CLI::App& app, int argc, const char* const* argv, std::ostream& out,
                              std::ostream& err);

}  // namespace varnel
