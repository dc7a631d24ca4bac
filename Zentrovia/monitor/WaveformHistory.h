#pragma once

#include <deque>
#include <optional>
#include <string>

// The data behind one graph: the recent samples with their time texts, the limits they are clamped to, the
// lowest and highest values seen, and the grid phase. Bounded by the plot width, so a sample costs one append
// and at most one removal from the front.
class WaveformHistory {
public:
    static constexpr int kGridSpacing = 18;

    explicit WaveformHistory(int capacity = 0);

    // Clamps the value to the limits, stores it with its time text, advances the grid phase and updates the
    // seen minimum and maximum. Returns the stored (clamped) value.
    int AddSample(int value, std::string time);
    void SetRange(int max, int min);
    // Drops every sample; limits, seen values and grid phase stay.
    void ClearHistory();

    int Capacity() const { return capacity_; }
    int Count() const { return static_cast<int>(values_.size()); }
    int Value(int index) const { return values_[index]; }  // 0 is the oldest
    const std::string& Time(int index) const { return times_[index]; }
    int MinLimit() const { return minLimit_; }
    int MaxLimit() const { return maxLimit_; }
    int MinSeen() const { return minSeen_; }
    int MaxSeen() const { return maxSeen_; }
    int ScrollOffset() const { return scrollOffset_; }

    // Index of the sample drawn at column x of a plot whose right edge is `right` (sample j, newest first,
    // lies at right - j); empty when no sample lies there.
    std::optional<int> SampleIndexAt(int right, int x) const;

    // Height of a value above the bottom edge, as a fraction of the plot's height (1 is the top edge);
    // empty when the limits are equal and the scale is undefined.
    std::optional<double> ScaledHeight(int value) const;

private:
    int capacity_;
    int minLimit_ = 0;
    int maxLimit_ = 100;
    int minSeen_ = 0;
    int maxSeen_ = 0;
    int scrollOffset_ = 0;
    std::deque<int> values_;
    std::deque<std::string> times_;
};
