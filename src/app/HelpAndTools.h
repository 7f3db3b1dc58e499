#pragma once
// Where the main window's "Справка" and "Калькулятор" look: the help file in the working
// folder, then the program's own manual; the desktop calculators on PATH.
#include <array>
#include <string>
#include <vector>

namespace varnel {

extern const char* const kHelpFileName;          // "SpectrHelp.chm"
extern const char* const kHelpNotOpenedMessage;  // shown when no help could be opened

// The calculators tried, in order; the first found on PATH is started.
inline constexpr std::array<const char*, 6> kCalculators = {"gnome-calculator", "kcalc",     "galculator",
                                                            "qalculate-gtk",    "mate-calc", "xcalc"};

// The program's own manual (index.html of its help folder) beside an installed program or in
// the source tree it was built from; "" when there is none.
std::string FindManual(const std::string& programDir);

// The help documents to try, in order: the help file of `workingDir`, then `manual` (when not
// empty). Only those that exist.
std::vector<std::string> HelpDocuments(const std::string& workingDir, const std::string& manual);

// The detail of the message shown when no help could be opened: the full path of the manual,
// else of the help file the working folder would hold.
std::string ManualPathText(const std::string& workingDir, const std::string& manual);

}  // namespace varnel
