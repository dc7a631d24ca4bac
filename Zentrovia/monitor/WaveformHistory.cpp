#include "Zentrovia/monitor/WaveformHistory.h"

#include <algorithm>

WaveformHistory::WaveformHistory(int capacity) : capacity_(std::max(capacity, 0)) {}

int WaveformHistory::AddSample(int value, std::string time) {
    if (value > maxLimit_)
        value = maxLimit_;
    else if (value < minLimit_)
        value = minLimit_;

    values_.push_back(value);
    times_.push_back(std::move(time));
    if (Count() > capacity_) {
        values_.pop_front();
        times_.pop_front();
    }

    if (++scrollOffset_ >= kGridSpacing) scrollOffset_ = 0;

    maxSeen_ = std::max(maxSeen_, value);
    // The first sample of a history sets the minimum, which otherwise would stay at its initial 0.
    minSeen_ = Count() == 1 ? value : std::min(minSeen_, value);
    return value;
}

void WaveformHistory::SetRange(int max, int min) {
    maxLimit_ = max;
    minLimit_ = min;
}

void WaveformHistory::ClearHistory() {
    values_.clear();
    times_.clear();
}

std::optional<int> WaveformHistory::SampleIndexAt(int right, int x) const {
    const int newestFirst = right - x;
    if (newestFirst < 1 || newestFirst > Count()) return std::nullopt;
    return Count() - newestFirst;
}

std::optional<double> WaveformHistory::ScaledHeight(int value) const {
    if (maxLimit_ == minLimit_) return std::nullopt;
    return (static_cast<double>(value) - minLimit_) / (static_cast<double>(maxLimit_) - minLimit_);
}
