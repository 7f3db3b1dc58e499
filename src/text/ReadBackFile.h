#pragma once
// A file that the program reads when a window is created and writes back when it closes
// (the line table "TableValues.txt", the coefficients "Coeffs.txt").
//
// When the read stopped part-way (a bad token, no rights, a read error), the file still
// holds what the program never got. Such a file is written over only after a copy of it
// was kept as <path>.bak; when that copy cannot be made, the save is skipped and the
// caller is told why, so the user's file is never lost.
//
//   ReadBackFile file("Coeffs.txt");
//   try { file.Load([&] { LoadCoeffs(file.Path()); }); } catch (const std::exception& e) { report e }
//   ...
//   file.Save([&] { SaveCoeffs(file.Path()); });  // EInOutError: not saved, the text says why
#include <functional>
#include <string>

namespace varnel {

class ReadBackFile {
 public:
  // A bare name is taken in the current directory at the moment of each use.
  explicit ReadBackFile(std::string path) : path_(std::move(path)) {}

  const std::string& Path() const { return path_; }
  std::string BackupPath() const { return path_ + ".bak"; }

  // Runs the read; when it raises, the file counts as partly read and the error goes on.
  void Load(const std::function<void()>& read);
  // Marks the file as partly read, for a caller that runs its read itself.
  void SetPartlyRead() { partlyRead_ = true; }
  bool PartlyRead() const { return partlyRead_; }

  // Runs `write`, which replaces Path() whole. For a partly read file that still exists,
  // a copy is first kept as BackupPath(); when it cannot be made, nothing is written and
  // EInOutError is raised with a message for the user that names both files and the
  // reason. Once written, the file holds all the program has, so later saves keep no copy.
  // Returns, when this save kept such a copy, the message that tells the user where the
  // original went (BackupNotice); otherwise an empty text.
  std::string Save(const std::function<void()>& write);
  // "The file was read only in part at start; what it held is kept in <backup>".
  std::string BackupNotice() const;

 private:
  std::string path_;
  bool partlyRead_ = false;
  bool backedUp_ = false;
};

// Copies the file at `from` over `to` through the program's writer (atomic replacement),
// with the permission bits of `from`. Raises EInOutError with the system's text.
void CopyFileReplacing(const std::string& from, const std::string& to);

}  // namespace varnel
