/*
 * Turns probe analysis results into screen cells, clipboard text, and CSV and JSON files that
 * share one column order, with the file exports opening with a provenance block. Numbers() fixes
 * the sixteen numeric columns between the title and the notes, and failed rows are padded to the
 * header's length, so ProbeTableHeader and Numbers must change together. EedfCsv writes one
 * result's electron energy distribution on its own.
 */
#include "iv/ProbeTable.h"

#include <nlohmann/json.hpp>

#include "text/CsvText.h"
#include "text/NumberText.h"

namespace varnel {

namespace {

// Every number of the probe files is finite; a NaN would still show as "nan", never as empty.
std::string Exact(double v) {
  return ShortestNumber(v);
}

std::string ExactOpt(const std::optional<double>& v) {
  // A missing value gives an empty field, so an empty field always means unknown and never a
  // number.
  return v ? Exact(*v) : std::string();
}

std::string Notes(const ProbeResult& r) {
  std::string text;
  // Joins the notes with "; " and no leading separator: {"a", "b"} gives "a; b", and no notes give
  // an empty string.
  for (const std::string& n : r.Notes) text += (text.empty() ? "" : "; ") + n;
  return text;
}

// The numbers of a row in the order of the header, after the title.
std::vector<std::optional<double>> Numbers(const ProbeResult& r) {
  // Sixteen values, matching the header's captions between its first one and "Примечания" (18
  // captions in all); a number added here needs a caption there.
  return {r.Vf,  r.SigmaVf, r.VpDeriv, r.VpCross, r.Te, r.SigmaTe, r.TeSpread, r.Iis, r.SigmaIis,
          r.Ies, r.SigmaIes, r.Ne,     r.SigmaNe, r.Ni, r.SigmaNi,  r.TeEedf};
}

std::vector<std::string> ProvenanceLines(const ProbeProvenance& p) {
  const ProbeSettings& s = p.Settings;
  std::vector<std::string> lines;
  lines.push_back("# Varnel Utility " + p.Version);
  lines.push_back("# Дата: " + p.Date);
  // A zero or negative area is written as not set rather than as a number.
  lines.push_back("# Площадь зонда: " + (s.AreaM2 > 0 ? Exact(s.AreaM2) + " м²" : std::string("не задана")));
  lines.push_back("# Масса иона: " + Exact(s.IonMassU) + " а.е.м.");
  lines.push_back("# Окно производной: " + (s.Window.kind == DeriveWindow::Kind::Auto
                                                ? std::string("авто (0.2 Te для dI/dV, 1 Te для ФРЭЭ)")
                                                : DeriveWindowText(s.Window)));
  lines.push_back(std::string("# Подъёмы напряжения: ") +
                  (p.Averaged ? "все, усреднены" : "один, как в отфильтрованном файле"));
  // The exponential region is listed only when the settings fix one; otherwise the line is left
  // out.
  if (s.RegionFrom)
    lines.push_back("# Экспоненциальный участок: " + Exact(*s.RegionFrom) + " .. " + Exact(*s.RegionTo) + " В");
  lines.push_back("# Te по наклону ln(I - Iи) на экспоненциальном участке; σ(Te) по аппроксимации, разброс по "
                  "выбору участка; Vp по максимуму dI/dV и по пересечению прямых; n_e по I_es, n_i по Бому");
  return lines;
}

}  // namespace

std::vector<std::string> ProbeTableHeader(const std::string& first) {
  return {first,          "Vf (В)",          "σ(Vf) (В)",     "Vp dI/dV (В)",  "Vp пересеч. (В)",
      "Te (эВ)",         "σ(Te) (эВ)",      "Разброс Te (эВ)", "I_is (А)",    "σ(I_is) (А)",
      "I_es (А)",        "σ(I_es) (А)",     "n_e (м⁻³)",     "σ(n_e) (м⁻³)",  "n_i (м⁻³)",
      "σ(n_i) (м⁻³)",    "Te ФРЭЭ (эВ)",    "Примечания"};
}

std::vector<std::string> ProbeTableCells(const ProbeTableRow& row, int precision, char sep) {
  std::vector<std::string> cells{row.Title};
  if (!row.Result) {
    // A failed row keeps its title, has empty number cells, and puts the error in the last of the
    // header's 18 cells.
    cells.resize(ProbeTableHeader().size());
    cells.back() = row.Error;
    return cells;
  }
  for (const std::optional<double>& v : Numbers(*row.Result))
    cells.push_back(v ? FormatGeneral(*v, precision, 0, sep) : std::string());
  cells.push_back(Notes(*row.Result));
  return cells;
}

std::string ProbeTableTsv(std::span<const ProbeTableRow> rows, char sep, const std::string& first) {
  std::string text = TsvLine(ProbeTableHeader(first));
  // The clipboard gets fifteen significant digits, while the file exports use Exact instead.
  for (const ProbeTableRow& r : rows) text += TsvLine(ProbeTableCells(r, 15, sep));
  return text;
}

std::string ProbeTableCsv(const ProbeProvenance& prov, std::span<const ProbeTableRow> rows,
                          const std::string& first) {
  std::string text;
  auto line = [&text](const std::string& l) { text += l + "\r\n"; };
  for (const std::string& l : ProvenanceLines(prov)) line(l);
  std::string header;
  // Captions pass through CsvField; the numbers written below are not quoted.
  for (const std::string& h : ProbeTableHeader(first)) header += (header.empty() ? "" : ",") + CsvField(h);
  line(header);
  for (const ProbeTableRow& r : rows) {
    std::string l = CsvField(r.Title);
    if (r.Result) {
      for (const std::optional<double>& v : Numbers(*r.Result)) l += "," + ExactOpt(v);
      l += "," + CsvField(Notes(*r.Result));
    } else {
      // Header size minus 2 commas, then one more before the error: with 18 captions that gives
      // the title, 16 empty fields and the error, as many fields as a full row.
      l += std::string(ProbeTableHeader().size() - 2, ',') + "," + CsvField(r.Error);
    }
    line(l);
  }
  return text;
}

std::string ProbeTableJson(const ProbeProvenance& prov, std::span<const ProbeTableRow> rows,
                           const std::string& first) {
  using nlohmann::ordered_json;
  // Absent optionals become null rather than a missing key, so every sound row's object has the
  // same keys.
  auto opt = [](const std::optional<double>& v) { return v ? ordered_json(*v) : ordered_json(nullptr); };
  const ProbeSettings& s = prov.Settings;
  ordered_json window;
  // Auto is the plain string "auto"; the other kinds become an object whose single key names the
  // unit.
  switch (s.Window.kind) {
    case DeriveWindow::Kind::Auto:
      window = "auto";
      break;
    case DeriveWindow::Kind::Samples:
      window = {{"samples", s.Window.value}};
      break;
    case DeriveWindow::Kind::Volts:
      window = {{"volts", s.Window.value}};
      break;
  }
  ordered_json doc;
  // A fixed region is written as the array [from, to]; without one it is the string "automatic".
  doc["provenance"] = {{"program", "Varnel Utility"},
                       {"version", prov.Version},
                       {"date", prov.Date},
                       {"probe_area_m2", s.AreaM2 > 0 ? ordered_json(s.AreaM2) : ordered_json(nullptr)},
                       {"ion_mass_u", s.IonMassU},
                       {"derivative_window", window},
                       {"sweeps", prov.Averaged ? "all rising sweeps averaged" : "the filtered sweep"},
                       {"exponential_region", s.RegionFrom ? ordered_json({*s.RegionFrom, *s.RegionTo})
                                                           : ordered_json("automatic")}};
  ordered_json probes = ordered_json::array();
  for (const ProbeTableRow& row : rows) {
    // The key follows the first caption: "Файл" gives "file", and anything else gives "title".
    ordered_json j = {{first == "Файл" ? "file" : "title", row.Title}, {"sweeps", row.Sweeps}};
    if (!row.Result) {
      // A failed row carries only its title, sweeps and error, with none of the number keys below.
      j["error"] = row.Error;
      probes.push_back(std::move(j));
      continue;
    }
    const ProbeResult& r = *row.Result;
    j["samples"] = r.Samples;
    j["Vf"] = r.Vf;
    j["sigma_Vf"] = r.SigmaVf;
    j["Vp_dIdV"] = r.VpDeriv;
    j["Vp_intersection"] = r.VpCross;
    j["sigma_Vp_intersection"] = r.SigmaVpCross;
    j["Te"] = r.Te;
    j["sigma_Te"] = r.SigmaTe;
    j["Te_spread"] = r.TeSpread;
    j["exponential_region"] = {r.ExpLine.From, r.ExpLine.To};
    j["region_iterations"] = r.Iterations;
    j["I_is"] = r.Iis;
    j["sigma_I_is"] = r.SigmaIis;
    j["I_es"] = r.Ies;
    j["sigma_I_es"] = r.SigmaIes;
    j["n_e"] = opt(r.Ne);
    j["sigma_n_e"] = opt(r.SigmaNe);
    j["n_i"] = opt(r.Ni);
    j["sigma_n_i"] = opt(r.SigmaNi);
    j["Te_EEDF"] = opt(r.TeEedf);
    // The mean energy is null when the EEDF has no points, whatever EedfMeanEnergy holds.
    j["mean_energy_EEDF"] = r.EedfEnergy.empty() ? ordered_json(nullptr) : ordered_json(r.EedfMeanEnergy);
    j["n_e_EEDF"] = opt(r.NeEedf);
    j["window_dIdV_V"] = r.WindowDerivVolts;
    j["window_EEDF_V"] = r.WindowEedfVolts;
    j["noise_A"] = r.NoiseA;
    j["notes"] = r.Notes;
    probes.push_back(std::move(j));
  }
  doc["probes"] = std::move(probes);
  // Two-space indent, non-ASCII kept as UTF-8 rather than escaped, and invalid UTF-8 in strings
  // replaced instead of raising; a newline ends the text.
  return doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

std::string EedfCsv(const ProbeProvenance& prov, const std::string& source, const ProbeResult& r) {
  std::string text;
  auto line = [&text](const std::string& l) { text += l + "\r\n"; };
  line("# Varnel Utility " + prov.Version);
  line("# Дата: " + prov.Date);
  line("# Кривая: " + source);
  line("# ФРЭЭ по Дрювестейну: ε = V0 - V, V0 = " + Exact(r.EedfOrigin) +
       " В (пересечение прямых или, если колено скруглено, ноль второй производной ниже него; Vp пересечения = " +
       Exact(r.VpCross) + " В); окно " + Exact(r.WindowEedfVolts) + " В");
  line("# Средняя энергия: " + (r.EedfEnergy.empty() ? std::string() : Exact(r.EedfMeanEnergy)) +
       " эВ; Te по средней энергии: " + ExactOpt(r.TeEedf) + " эВ");
  // The absolute f(ε) column appears only when absolute values exist; the header and every row
  // follow the same choice, so the columns line up.
  const bool abs = !r.EedfAbs.empty();
  line(abs ? "ε (эВ),f(ε)/n (1/эВ),f(ε) (1/(м³·эВ))" : "ε (эВ),f(ε)/n (1/эВ)");
  for (std::size_t k = 0; k < r.EedfEnergy.size(); ++k)
    line(Exact(r.EedfEnergy[k]) + "," + Exact(r.EedfNorm[k]) + (abs ? "," + Exact(r.EedfAbs[k]) : std::string()));
  return text;
}

}  // namespace varnel
