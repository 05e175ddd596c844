// Fixed-size sample stores shared by the decoder thread and the mixer. They
// never allocate after construction, so the audio callback can use them;
// locking is the owner's business.
#pragma once

#include <algorithm>
#include <vector>

namespace sound {

// First in, first out queue of interleaved stereo frames.
class FrameFifo {
public:
    explicit FrameFifo(int capacityFrames) : samples_(2 * capacityFrames) {}

    int capacity() const { return static_cast<int>(samples_.size() / 2); }
    int size() const { return size_; }
    int space() const { return capacity() - size_; }

    // Appends up to `frames` frames; returns how many fitted.
    int push(const float* frames, int count)
    {
        count = std::min(count, space());
        int write = (head_ + size_) % capacity();
        for (int i = 0; i < count; ++i) {
            samples_[2 * write] = frames[2 * i];
            samples_[2 * write + 1] = frames[2 * i + 1];
            write = write + 1 == capacity() ? 0 : write + 1;
        }
        size_ += count;
        return count;
    }

    // Removes up to `count` frames into `frames`; returns how many.
    int pop(float* frames, int count)
    {
        count = std::min(count, size_);
        for (int i = 0; i < count; ++i) {
            frames[2 * i] = samples_[2 * head_];
            frames[2 * i + 1] = samples_[2 * head_ + 1];
            head_ = head_ + 1 == capacity() ? 0 : head_ + 1;
        }
        size_ -= count;
        return count;
    }

private:
    std::vector<float> samples_;
    int head_ = 0;
    int size_ = 0;
};

// The latest samples sent to each of the two speakers, oldest overwritten.
class SampleHistory {
public:
    static constexpr int kLength = 16384;

    SampleHistory() : left_(kLength, 0.0f), right_(kLength, 0.0f) {}

    void clear()
    {
        std::fill(left_.begin(), left_.end(), 0.0f);
        std::fill(right_.begin(), right_.end(), 0.0f);
    }

    // Takes over another history's samples, allocating nothing.
    void copyFrom(const SampleHistory& other)
    {
        std::copy(other.left_.begin(), other.left_.end(), left_.begin());
        std::copy(other.right_.begin(), other.right_.end(), right_.begin());
        next_ = other.next_;
    }

    void push(const float* frames, int count)
    {
        for (int i = 0; i < count; ++i) {
            left_[next_] = frames[2 * i];
            right_[next_] = frames[2 * i + 1];
            next_ = next_ + 1 == kLength ? 0 : next_ + 1;
        }
    }

    // Copies the last `count` (at most kLength) samples of speaker 0 or 1,
    // oldest first.
    void latest(int speaker, int count, float* out) const
    {
        const std::vector<float>& ring = speaker == 0 ? left_ : right_;
        int read = (next_ - count + kLength) % kLength;
        for (int i = 0; i < count; ++i) {
            out[i] = ring[read];
            read = read + 1 == kLength ? 0 : read + 1;
        }
    }

private:
    std::vector<float> left_;
    std::vector<float> right_;
    int next_ = 0;
};

} // namespace sound
