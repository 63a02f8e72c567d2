#pragma once

#include <boost/function.hpp>

#include <vector>

// The two collectors of the capture chain: they gather 11025 Hz samples on the audio thread and
// hand fixed-size blocks to a sink. Their buffers are sized at construction; pushing never
// allocates. Each belongs to the audio thread alone.

// Receives a block: a pointer to the samples and their count. Runs on the audio thread.
using SampleSink = boost::function<void(const float*, int)>;

class SampleBlock {
protected:
    explicit SampleBlock(SampleSink sink);
    // An empty sink receives nothing: nothing may throw on the audio thread.
    void Deliver(const float* samples, int count) const;

private:
    SampleSink m_sink;
};

// Hands over every full block of `capacity` samples, in order; the waveform display's feed.
class BlockCollector : private SampleBlock {
public:
    BlockCollector(int capacity, SampleSink sink);

    // A push of at least a block goes out directly (its first block); otherwise the samples fill the
    // block, anything beyond the free room is dropped, and a full block goes out.
    void Push(const float* samples, int n);

private:
    int m_count = 0;
    int m_capacity;
    std::vector<float> m_buffer;
};

// Keeps the newest `windowLength` samples and hands all of them over (oldest first) once at least
// `hop` new ones have arrived; the analysis feed. Starts as a window of zeros.
class SlidingWindow : private SampleBlock {
public:
    SlidingWindow(int windowLength, int hop, SampleSink sink);

    // A push of at least a window goes out directly (its first window) and leaves the window as it was.
    void Push(const float* samples, int n);

private:
    int m_count = 0;
    int m_windowLength;
    int m_hop;
    std::vector<float> m_buffer;
};
