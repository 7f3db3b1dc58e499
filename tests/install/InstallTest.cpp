// `cmake --install` into a temporary prefix gives a tree a desktop accepts: the program,
// its menu entry, icons, the container's file type and the AppStream description, all
// passing the freedesktop validators.
#include <gtest/gtest.h>

#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QStringList>
#include <filesystem>
#include <memory>
#include <string>

#include "support/TempDir.h"

namespace varnel::test {
namespace {

namespace fs = std::filesystem;

// code stays -1 when the program could not start or did not exit normally.
struct RunResult {
  int code = -1;
  std::string output;  // standard output and error together
};

// Runs a program to completion with no time limit and returns its exit code with stdout and stderr
// merged. Each env entry is "NAME=VALUE", set on top of the test's own environment.
RunResult Command(const QString& program, const QStringList& args, const QStringList& env = {}) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  if (!env.isEmpty()) {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    // section(..., 1) keeps everything after the first '=', so a value may itself contain '='.
    for (const QString& kv : env) e.insert(kv.section('=', 0, 0), kv.section('=', 1));
    p.setProcessEnvironment(e);
  }
  p.start(program, args);
  // A tool that cannot be started gives -1 and a message in place of its output.
  if (!p.waitForStarted(-1)) return {-1, program.toStdString() + ": cannot start (is it installed?)"};
  p.waitForFinished(-1);
  // A crash reports -1 rather than whatever exit code Qt holds.
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAll().toStdString()};
}

// Width and height from a PNG's header.
std::pair<int, int> PngSize(const std::string& path) {
  const std::string b = TempDir::Read(path);
  // A PNG starts with an 8-byte signature whose bytes 1 to 3 are "PNG", and 24 bytes reach past
  // the width and height. A shorter or non-PNG file gives {0, 0}, which no expected size matches.
  if (b.size() < 24 || b.compare(1, 3, "PNG") != 0) return {0, 0};
  auto be32 = [&](size_t at) {
    int v = 0;
    // PNG stores integers big-endian: bytes 00 00 01 00 give 256.
    for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
  };
  // The signature (8 bytes), the chunk length (4) and the chunk type IHDR (4) come first, so the
  // width is at 16 and the height at 20.
  return {be32(16), be32(20)};
}

class Installed : public ::testing::Test {
 protected:
  // Installs once for the whole suite into a fresh temporary prefix; every test reads that same
  // tree.
  static void SetUpTestSuite() {
    prefix_ = std::make_unique<TempDir>();
    install_ = Command(VARNEL_CMAKE_COMMAND,
                       {"--install", VARNEL_BUILD_DIR, "--prefix", QString::fromStdString(prefix_->Path())});
  }
  static void TearDownTestSuite() { prefix_.reset(); }
  // Checked in each test, so an install failure fails every test and shows cmake's output.
  void SetUp() override { ASSERT_EQ(install_.code, 0) << install_.output; }

  // Absolute path of a file given relative to the prefix.
  static std::string Path(const std::string& rel) { return prefix_->Path() + "/" + rel; }

  static std::unique_ptr<TempDir> prefix_;
  static RunResult install_;
};
std::unique_ptr<TempDir> Installed::prefix_;
RunResult Installed::install_;

TEST_F(Installed, TheTreeHoldsProgramEntryIconsTypeDescriptionAndExamples) {
  const fs::path program = Path("bin/varnel");
  ASSERT_TRUE(fs::is_regular_file(program));
  // The owner's execute bit must be set.
  EXPECT_NE(fs::status(program).permissions() & fs::perms::owner_exec, fs::perms::none);
  for (const char* f : {"share/applications/varnel.desktop", "share/metainfo/org.varnel.utility.metainfo.xml",
                        "share/mime/packages/varnel.xml", "share/icons/hicolor/scalable/apps/varnel.svg",
                        "share/varnel/examples/TableValues.txt", "share/varnel/examples/Coeffs.txt",
                        "share/varnel/examples/shot_01.txt"})
    EXPECT_TRUE(fs::is_regular_file(Path(f))) << f;
  // Each hicolor size folder must hold a PNG of exactly that width and height.
  for (int size : {16, 32, 48, 64, 128, 256}) {
    const std::string png =
        Path("share/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps/varnel.png");
    EXPECT_EQ(PngSize(png), std::make_pair(size, size)) << png;
  }
  // The manual goes with the program, every file of it as it stands in the sources, where
  // "Справка" looks for it: share/varnel/help/index.html beside bin/.
  const fs::path manual = VARNEL_SOURCE_DIR "/help";
  // The help folder is installed exactly when the sources have one.
  EXPECT_EQ(fs::is_directory(Path("share/varnel/help")), fs::is_directory(manual));
  if (fs::is_directory(manual)) {
    EXPECT_TRUE(fs::is_regular_file(Path("share/varnel/help/index.html")));
    int files = 0;
    for (const auto& e : fs::recursive_directory_iterator(manual)) {
      if (!e.is_regular_file()) continue;
      ++files;
      const std::string rel = e.path().lexically_relative(manual).generic_string();
      // Each installed file is compared byte for byte with its source.
      EXPECT_EQ(TempDir::Read(Path("share/varnel/help/" + rel)), TempDir::Read(e.path().string())) << rel;
    }
    // More than one file, so an install holding index.html alone would fail.
    EXPECT_GT(files, 1);
  }

  const RunResult version =
      Command(QString::fromStdString(program.string()), {"--version"}, {"QT_QPA_PLATFORM=offscreen"});
  EXPECT_EQ(version.code, 0);
  EXPECT_NE(version.output.find("Varnel Utility"), std::string::npos) << version.output;
}

TEST_F(Installed, TheBatchRunIsInstalledBesideTheProgramAndRunsFromThere) {
  const fs::path batch = Path("bin/varnel-batch");
  ASSERT_TRUE(fs::is_regular_file(batch));
  const RunResult version = Command(QString::fromStdString(batch.string()), {"--version"});
  EXPECT_EQ(version.code, 0) << version.output;
  EXPECT_NE(version.output.find("Varnel Utility"), std::string::npos) << version.output;
  // A machine without a desktop runs it: it needs no Qt library.
  const RunResult libraries = Command("ldd", {QString::fromStdString(batch.string())});
  EXPECT_EQ(libraries.code, 0) << libraries.output;
  // ldd lists the shared libraries the dynamic loader resolves for the file; none may be a Qt one.
  EXPECT_EQ(libraries.output.find("libQt"), std::string::npos) << libraries.output;
  // The installed examples are a campaign of three shots.
  TempDir out;
  const QString examples = QString::fromStdString(Path("share/varnel/examples"));
  const RunResult run = Command(QString::fromStdString(batch.string()),
                                {"-l", examples + "/TableValues.txt", "-c", examples + "/Coeffs.txt", "-o",
                                 QString::fromStdString(out.Path()), examples + "/shot_01.txt",
                                 examples + "/shot_02.txt", examples + "/shot_03.txt"});
  EXPECT_EQ(run.code, 0) << run.output;
  // A successful batch run prints nothing.
  EXPECT_EQ(run.output, "");
  for (const char* f : {"Peaks.txt", "PeaksForOrigin.txt", "Curves.txt", "Fits.csv"})
    EXPECT_TRUE(fs::is_regular_file(out.File(f))) << f;
}

TEST_F(Installed, TheDesktopEntryPassesItsValidator) {
  const std::string entry = Path("share/applications/varnel.desktop");
  const RunResult r = Command("desktop-file-validate", {QString::fromStdString(entry)});
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_EQ(r.output, "");  // not even a hint
  const std::string text = TempDir::Read(entry);
  // Each entry is searched with its surrounding newlines, so a whole line must match rather than
  // part of a longer one. Name[ru] is only checked for being present.
  for (const char* line : {"\nExec=varnel %F\n", "\nIcon=varnel\n", "\nName=Varnel Utility\n",
                           "\nName[ru]=", "\nMimeType=application/x-varnel-spectrs;text/plain;\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST_F(Installed, TheMetainfoPassesItsValidator) {
  const RunResult r = Command(
      "appstreamcli", {"validate", "--no-net", "--pedantic",
                       QString::fromStdString(Path("share/metainfo/org.varnel.utility.metainfo.xml"))});
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("Validation was successful"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("P:"), std::string::npos) << r.output;  // no pedantic remark either
}

TEST_F(Installed, ContainersAreKnownByNameAndByTheirMagic) {
  // The desktop's own type database, looked up the way file managers do, now with ours.
  const QByteArray dataDirs = QFile::encodeName(QString::fromStdString(Path("share"))) + ":/usr/share";
  // A user data folder inside the prefix keeps the tester's own home types out of the lookup.
  const QByteArray dataHome = QFile::encodeName(QString::fromStdString(prefix_->File("no-home")));
  qputenv("XDG_DATA_DIRS", dataDirs);
  qputenv("XDG_DATA_HOME", dataHome);
  // Builds the type database under share/mime from the package description the install put there.
  const RunResult update = Command("update-mime-database", {QString::fromStdString(Path("share/mime"))});
  ASSERT_EQ(update.code, 0) << update.output;
  EXPECT_EQ(update.output, "");  // the type description has no mistakes
  TempDir files;
  const QMimeDatabase db;
  // Writes a file with the given name and bytes, then asks Qt for its type the way a file manager
  // would.
  const auto typeOf = [&](const char* name, std::string_view bytes) {
    return db.mimeTypeForFile(QString::fromStdString(files.Write(name, bytes))).name().toStdString();
  };
  // This file is known by its ".spectrs" name; the next one has no such extension and must be
  // recognised by its leading bytes alone.
  EXPECT_EQ(typeOf("shots.spectrs", std::string("SPCS\0\0\0\0", 8)), "application/x-varnel-spectrs");
  EXPECT_EQ(typeOf("shots-from-the-lab", std::string("SPCS\1\0\0\0", 8)), "application/x-varnel-spectrs");
  // A spectrum's text file keeps the plain text type.
  EXPECT_EQ(typeOf("shot_01.txt", "306.4 120\r\n"), "text/plain");
  EXPECT_EQ(db.mimeTypeForName("application/x-varnel-spectrs").iconName().toStdString(), "varnel");
}

}  // namespace
}  // namespace varnel::test
