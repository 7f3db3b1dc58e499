#pragma once
// The file names of chart series exported one file per series: made from the series'
// titles, so that no title places a file outside the chosen folder and no two series
// share a file.
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varnel {

// The file-name part made from a series title: path separators and NUL become "_", and
// "." or ".." becomes "_", so that no title can place a file outside the chosen folder.
std::string SafeFileTitle(const std::string& title);

// The file name of each series, in order: SafeFileTitle(title) + suffix + ".csv". When names
// repeat (two series of one title), the first series keeps the plain name and each later one
// gets the first free number: "probe (2)_SVD.csv", "probe (3)_SVD.csv"; a number is never a
// name another series has by its own title.
std::vector<std::string> SeriesFileNames(std::span<const std::string> titles, std::string_view suffix);

}  // namespace varnel
