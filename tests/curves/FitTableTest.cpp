// The fit results table: its rows, screen cells, clipboard text, and the CSV and JSON files
// with their provenance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "curves/FitTable.h"
#include "text/NumberText.h"

namespace varnel {
namespace {

// A curve of 6 points with the slope -1/2000 and a little scatter.
const std::vector<double> kX = {100, 300, 500, 700, 900, 1100};
// Six points 200 apart, so a stretch of two points leaves no scatter and gives the empty
// uncertainty cells, while stretches of three or four have some.
const std::vector<double> kY = {5.0, 4.91, 4.74, 4.66, 4.56, 4.44};

// Every field holds a value that the CSV test matches line by line and the JSON test reads back by
// key; the group borders {1, 3, 4, 6} print as "I = точки 1-3; II = точки 4-6".
FitProvenance Provenance() {
  FitProvenance p;
  p.Version = "1.2.3";
  p.Date = "2026-01-02T03:04:05Z";
  p.LineTable = "/data/TableValues.txt";
  p.CoeffsFile = "/data/Coeffs.txt";
  p.Tolerance = 0.075;
  p.RangeFirst = 2;
  p.RangeLast = 3;
  p.Groups = {1, 3, 4, 6};
  // Each entry is a line number, its label and {k, S, F(K)}, printed as "Линия 2: 337.13; k=1;
  // S=0.5; F(K)=36".
  p.Lines = {{2, "337.13", {1, 0.5, 36}}, {3, "337.5", {2, 0.25, 108}}};
  return p;
}

// Three rows: spectrum 1 as the cold group over points 1-3 and the hot group over 4-6, titled with
// a comma and quotes so the CSV must quote it, and spectrum 2 as a whole-curve fit over only
// points 5-6.
std::vector<FitTableRow> Rows() {
  return {MakeFitTableRow(1, "shot, \"one\"", FitGroup::Cold, kX, kY, 1, 3),
          MakeFitTableRow(1, "shot, \"one\"", FitGroup::Hot, kX, kY, 4, 6),
          MakeFitTableRow(2, "two", FitGroup::Whole, kX, kY, 5, 6)};
}

// Splits text at each `end` and drops the terminators; text after the last terminator is not
// returned and fails the expectation, so "a\r\nb\r\n" gives {"a", "b"} with at ending at 6, the
// text's size.
std::vector<std::string> Lines(const std::string& text, const std::string& end) {
  std::vector<std::string> out;
  size_t at = 0;
  for (size_t next; (next = text.find(end, at)) != std::string::npos; at = next + end.size())
    out.push_back(text.substr(at, next - at));
  EXPECT_EQ(at, text.size()) << "the text ends with a line end";
  return out;
}

// Points 2..5 give Points = 5 - 2 + 1 = 4, and A must be bit-identical to a direct least-squares
// fit of the same points.
TEST(FitTable, ARowIsTheFitOfItsStretchWithItsStatistics) {
  const FitTableRow row = MakeFitTableRow(3, "s", FitGroup::Hot, kX, kY, 2, 5);
  TLineFit fit;
  FitLineLSQ(CurveRangePoints(kX, kY, 2, 5), fit);
  EXPECT_EQ(row.Stats.A, fit.A);
  EXPECT_EQ(row.Stats.Points, 4);
  EXPECT_EQ(FitLineTitle(kHotFitPrefix, fit),
            std::string(kHotFitPrefix) + FormatGeneral(row.Stats.InvA, 4, 5) +
                "  B= " + FormatGeneral(row.Stats.B, 4, 5) + " err= " + FormatGeneral(row.Stats.Err, 4, 5))
      << "the table shows the numbers of the fit line's title";
  // Point numbers count from 1, so a stretch that starts at 0 is refused with an exception.
  EXPECT_THROW(MakeFitTableRow(1, "s", FitGroup::Cold, kX, kY, 0, 3), std::exception);
}

TEST(FitTable, CellsFollowTheHeaderAndLeaveUndefinedUncertaintiesEmpty) {
  const std::vector<FitTableRow> rows = Rows();
  // Cell indices follow the CSV header: 0 number, 1 title, 2 group, 3 point range, 4 count, 5 1/A,
  // 6 σ(1/A), 7 B, 8 σ(B), 9 mean relative error, 10 R².
  const std::vector<std::string> cells = FitTableCells(rows[2], 6, ',');
  ASSERT_EQ(cells.size(), FitTableHeader().size());
  EXPECT_EQ(cells[0], "2");
  EXPECT_EQ(cells[2], "вся кривая");
  EXPECT_EQ(cells[3], "5-6");
  EXPECT_EQ(cells[4], "2");
  EXPECT_EQ(cells[6], "") << "two points leave no scatter to estimate";
  EXPECT_EQ(cells[8], "");
  // Two points lie exactly on their line, so R² is 1.
  EXPECT_EQ(cells[10], "1");
  EXPECT_NE(FitTableCells(rows[0], 6, ',')[5].find(','), std::string::npos) << "the given separator";
  EXPECT_EQ(FitTableCells(rows[0], 6, ',')[2], "I");
  EXPECT_EQ(FitTableCells(rows[1], 6, ',')[2], "II");
}

TEST(FitTable, ClipboardTextIsOneTabSeparatedLinePerRow) {
  std::vector<FitTableRow> rows = Rows();
  // A tab or newline inside a title would break the one-line, eleven-cell shape; each comes out as
  // a space, giving "a b c".
  rows[1].Title = "a\tb\nc";
  const std::vector<std::string> lines = Lines(FitTableTsv(rows, '.'), "\n");
  // The header plus three rows; each line has 10 tabs between its 11 cells.
  ASSERT_EQ(lines.size(), 4u);
  for (const std::string& l : lines) EXPECT_EQ(std::count(l.begin(), l.end(), '\t'), 10) << l;
  EXPECT_EQ(lines[0].substr(0, lines[0].find('\t')), "№");
  EXPECT_NE(lines[2].find("a b c"), std::string::npos);
}

TEST(FitTable, CsvStartsWithItsProvenanceAndReadsBackExactly) {
  const std::vector<FitTableRow> rows = Rows();
  // The CSV ends every line with CR LF and has ten # provenance lines, then the header, then one
  // line per row.
  const std::vector<std::string> lines = Lines(FitTableCsv(Provenance(), rows), "\r\n");
  const std::vector<std::string> head = {
      "# Varnel Utility 1.2.3",
      "# Дата: 2026-01-02T03:04:05Z",
      "# Таблица линий: /data/TableValues.txt",
      "# Коэффициенты: /data/Coeffs.txt",
      "# Погрешность пиков: 0.075",
      "# Диапазон линий: 2-3",
      "# Группы: I = точки 1-3; II = точки 4-6",
      "# 1/A и σ(1/A) в единицах F(K) таблицы коэффициентов; σ(1/A) = σ(A)/A²",
      "# Линия 2: 337.13; k=1; S=0.5; F(K)=36",
      "# Линия 3: 337.5; k=2; S=0.25; F(K)=108",
      "№,Спектр,Группа,Точки,Точек,1/A (ед. F),σ(1/A) (ед. F),B,σ(B),Ср. отн. ошибка,R²"};
  ASSERT_EQ(lines.size(), head.size() + rows.size());
  for (size_t i = 0; i < head.size(); ++i) EXPECT_EQ(lines[i], head[i]);
  const std::string& first = lines[head.size()];
  // A title with a comma and quotes is quoted whole, with each inner quote doubled.
  const std::string prefix = "1,\"shot, \"\"one\"\"\",I,1-3,3,";
  ASSERT_EQ(first.substr(0, prefix.size()), prefix) << first;
  // The numbers read back as the very doubles of the row.
  std::vector<double> values;
  // Exact equality below holds only if each number is written with enough digits to read back as
  // the same double.
  std::stringstream rest(first.substr(prefix.size()));
  for (std::string field; std::getline(rest, field, ',');)
    values.push_back(std::strtod(field.c_str(), nullptr));
  const LineFitStats& s = rows[0].Stats;
  ASSERT_EQ(values.size(), 6u);
  EXPECT_EQ(values[0], s.InvA);
  EXPECT_EQ(values[1], *s.SigmaInvA);
  EXPECT_EQ(values[2], s.B);
  EXPECT_EQ(values[3], *s.SigmaB);
  EXPECT_EQ(values[4], s.Err);
  EXPECT_EQ(values[5], *s.R2);
  std::vector<std::string> last;
  std::stringstream whole(lines.back());
  // A plain split on commas is enough because the title "two" has none; getline yields no field
  // after a trailing comma, so the count of 11 relies on the last cell, R² = 1, being non-empty.
  for (std::string field; std::getline(whole, field, ',');) last.push_back(field);
  ASSERT_EQ(last.size(), 11u) << lines.back();
  EXPECT_EQ(last[2], "вся кривая");
  EXPECT_EQ(last[6], "") << "two points leave sigma(1/A) undefined";
  EXPECT_EQ(last[8], "");
}

TEST(FitTable, JsonHoldsProvenanceAndFitsWithNullForUndefinedValues) {
  std::vector<FitTableRow> rows = Rows();
  // A title byte that is not valid UTF-8 must not stop the JSON from parsing; it comes out as
  // U+FFFD, the bytes EF BF BD.
  rows[2].Title = std::string("bad \xff byte");
  const nlohmann::json doc = nlohmann::json::parse(FitTableJson(Provenance(), rows));
  const auto& p = doc.at("provenance");
  EXPECT_EQ(p.at("version"), "1.2.3");
  EXPECT_EQ(p.at("tolerance"), 0.075);
  // Ranges and groups are [first, last] arrays; the whole-curve group is named "whole", and an
  // undefined uncertainty is null.
  EXPECT_EQ(p.at("line_range"), nlohmann::json({2, 3}));
  EXPECT_EQ(p.at("groups").at("II"), nlohmann::json({4, 6}));
  EXPECT_EQ(p.at("lines").size(), 2u);
  EXPECT_EQ(p.at("lines")[1].at("F"), 108);
  const auto& fits = doc.at("fits");
  ASSERT_EQ(fits.size(), 3u);
  EXPECT_EQ(fits[0].at("title"), "shot, \"one\"");
  EXPECT_EQ(fits[1].at("group"), "II");
  EXPECT_EQ(fits[0].at("inv_A").get<double>(), rows[0].Stats.InvA);
  EXPECT_EQ(fits[0].at("sigma_inv_A").get<double>(), *rows[0].Stats.SigmaInvA);
  EXPECT_EQ(fits[2].at("group"), "whole");
  EXPECT_TRUE(fits[2].at("sigma_inv_A").is_null());
  EXPECT_EQ(fits[2].at("title"), "bad \xEF\xBF\xBD byte");
}

}  // namespace
}  // namespace varnel
