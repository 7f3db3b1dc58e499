#pragma once
// The peaks of the spectra: a found peak, the peaks of one spectrum keyed by line, and the
// peak points of the chart's series as point indices.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace varnel {

// One found peak: its wavelength and intensity, and the line-table row it belongs to.
struct PeakPos {
  double x = 0;
  double y = 0;
  int line = 0;  // 1-based line-table row
  std::uint32_t flags = 0;  // LineFlag bits of the line's peak (app/LineFlagNames.h)
};

// The peaks of one spectrum, one entry per line that yielded a peak, in line order.
struct CurvePeaks {
  std::vector<PeakPos> points;
  std::string Title;
  std::uint32_t color = 0;  // 0xRRGGBB of the spectrum's line

  // The peak of a line, or nullptr when the spectrum has none for it.
  const PeakPos* FindLine(int line) const {
    for (const auto& p : points)
      if (p.line == line) return &p;
    return nullptr;
  }
};

// The peak points of one chart series as point indices, one per line that yielded a peak.
struct PeakIndexRec {
  std::vector<int> Indices;  // 0-based point indices, in line order
  std::vector<int> Lines;    // the line-table row of each entry of Indices
  int SeriesTag = 0;
};

// The list of peak records, in the order they were added (chart order at the last search),
// with each series tag's record found in constant time: labels, the peak list and the label
// drag look a record up for every series, which must not cost a scan of the whole list.
class PeakIndexTable {
 public:
  using const_iterator = std::vector<PeakIndexRec>::const_iterator;

  std::size_t size() const { return recs_.size(); }
  bool empty() const { return recs_.empty(); }
  const_iterator begin() const { return recs_.begin(); }
  const_iterator end() const { return recs_.end(); }
  // A record by position. Its SeriesTag is the key of the lookup and stays as added.
  PeakIndexRec& operator[](std::size_t i) { return recs_[i]; }
  const PeakIndexRec& operator[](std::size_t i) const { return recs_[i]; }

  void push_back(PeakIndexRec rec);
  void clear();
  // The first record of the series tag, or nullptr.
  const PeakIndexRec* Find(int tag) const;
  PeakIndexRec* Find(int tag);
  // Calls f(record) for every record of the tag, in list order (one, unless records of
  // one tag were added twice).
  template <class F>
  void ForEachOfTag(int tag, F&& f) const {
    ForEach(*this, tag, f);
  }
  template <class F>
  void ForEachOfTag(int tag, F&& f) {
    ForEach(*this, tag, f);
  }
  // Removes the first record of the tag; false when there is none.
  bool EraseFirstOfTag(int tag);

 private:
  template <class Self, class F>
  static void ForEach(Self& self, int tag, F& f);

  std::vector<PeakIndexRec> recs_;
  std::unordered_map<int, std::size_t> first_;  // tag -> position of its first record
  bool repeatedTags_ = false;
};

inline void PeakIndexTable::push_back(PeakIndexRec rec) {
  if (!first_.emplace(rec.SeriesTag, recs_.size()).second) repeatedTags_ = true;
  recs_.push_back(std::move(rec));
}

inline void PeakIndexTable::clear() {
  recs_.clear();
  first_.clear();
  repeatedTags_ = false;
}

inline const PeakIndexRec* PeakIndexTable::Find(int tag) const {
  const auto it = first_.find(tag);
  return it == first_.end() ? nullptr : &recs_[it->second];
}

inline PeakIndexRec* PeakIndexTable::Find(int tag) {
  const auto it = first_.find(tag);
  return it == first_.end() ? nullptr : &recs_[it->second];
}

template <class Self, class F>
void PeakIndexTable::ForEach(Self& self, int tag, F& f) {
  const auto it = self.first_.find(tag);
  if (it == self.first_.end()) return;
  if (!self.repeatedTags_) {
    f(self.recs_[it->second]);
    return;
  }
  for (std::size_t i = it->second; i < self.recs_.size(); ++i)
    if (self.recs_[i].SeriesTag == tag) f(self.recs_[i]);
}

inline bool PeakIndexTable::EraseFirstOfTag(int tag) {
  const auto it = first_.find(tag);
  if (it == first_.end()) return false;
  recs_.erase(recs_.begin() + static_cast<std::ptrdiff_t>(it->second));
  // Positions after the removed record moved down by one: the lookup is made anew.
  first_.clear();
  repeatedTags_ = false;
  for (std::size_t i = 0; i < recs_.size(); ++i)
    if (!first_.emplace(recs_[i].SeriesTag, i).second) repeatedTags_ = true;
  return true;
}

}  // namespace varnel
