/*
 * Builds export file names from series titles, making each title safe as a file name and numbering
 * repeats so that no two series share a name.
 */
#include "charttools/SeriesFileNames.h"

#include <unordered_set>

namespace varnel {

std::string SafeFileTitle(const std::string& title) {
  if (title == "." || title == "..") return "_";
  std::string out = title;
  for (char& ch : out)
    if (ch == '/' || ch == '\\' || ch == '\0') ch = '_';
  return out;
}

std::vector<std::string> SeriesFileNames(std::span<const std::string> titles, std::string_view suffix) {
  const std::string tail = std::string(suffix) + ".csv";
  std::vector<std::string> plain;
  plain.reserve(titles.size());
  for (const std::string& t : titles) plain.push_back(SafeFileTitle(t));
  std::unordered_set<std::string> own;  // every series' plain name
  for (const std::string& p : plain) own.insert(p + tail);
  std::unordered_set<std::string> taken;
  std::vector<std::string> names;
  names.reserve(titles.size());
  for (const std::string& p : plain) {
    std::string name = p + tail;
    // For titles "a", "a", "a (2)" and no suffix, own holds "a.csv" and "a (2).csv"; the second
    // "a" passes over "a (2).csv" because the third series owns it and takes "a (3).csv", and the
    // third keeps its plain name.
    if (taken.count(name) != 0) {
      for (long n = 2;; ++n) {
        name = p + " (" + std::to_string(n) + ")" + tail;
        // Not a name taken already, nor one that another series has by its own title.
        if (taken.count(name) == 0 && own.count(name) == 0) break;
      }
    }
    taken.insert(name);
    names.push_back(std::move(name));
  }
  return names;
}

}  // namespace varnel
