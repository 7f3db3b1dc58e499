// A file whose rewrite in place an earlier run did not finish is reported once at the next
// start, with its path.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/ui/Startup.h"
#include "platform/Prompts.h"
#include "support/TempDir.h"
#include "text/AtomicWrite.h"

namespace varnel {
namespace {

using test::TempDir;

TEST(UnfinishedWrites, AreReportedOnceAtStartWithTheirPaths) {
  TempDir markers;
  const std::string saved = UnfinishedWritesFolder();
  SetUnfinishedWritesFolder(markers.Path());
  ScriptedPrompts prompts;
  ReportUnfinishedWrites();
  EXPECT_TRUE(prompts.messages.empty()) << "nothing to report";

  // Markers as a rewrite cut short leaves them: the path of the file and a line end.
  markers.Write("rewrite-a1B2c3", "/data/campaign/Peaks.txt\n");
  markers.Write("rewrite-d4E5f6", "/data/Coeffs.txt\n");
  ReportUnfinishedWrites();
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Warning);
  const std::string& text = prompts.messages[0].text;
  EXPECT_EQ(text.rfind("Запись этих файлов была прервана:\n", 0), 0u) << text;
  EXPECT_NE(text.find("\n«/data/campaign/Peaks.txt»"), std::string::npos) << text;
  EXPECT_NE(text.find("\n«/data/Coeffs.txt»"), std::string::npos) << text;
  EXPECT_NE(text.find("может быть неполным"), std::string::npos) << text;
  ReportUnfinishedWrites();
  EXPECT_EQ(prompts.messages.size(), 1u) << "each is reported once";
  EXPECT_TRUE(std::filesystem::is_empty(markers.Path()));
  SetUnfinishedWritesFolder(saved);
}

}  // namespace
}  // namespace varnel
