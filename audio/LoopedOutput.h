#pragma once

#include <cstddef>
#include <functional>
#include <vector>

// Serves an output stream's device buffers, whatever their size, from one stream buffer of a fixed
// length that a fill function writes. In normal mode the stream buffer is refilled each time it has
// been played once; in loop mode it is filled when the stream starts and then played
// kLoopRepetitions times in a row before each refill, so a sound as long as the stream buffer
// repeats without a seam and the fill runs once per 10000 repetitions, not once per repetition.
//
// Resize and Start run while the stream is stopped (GUI thread); Render runs on the audio thread
// and never allocates.
class LoopedOutput {
public:
    static constexpr unsigned kLoopRepetitions = 10000;

    // Writes `frames` frames of interleaved samples into the buffer; returns 0 to go on.
    using Fill = std::function<int(float* buffer, unsigned long frames)>;

    explicit LoopedOutput(Fill fill);

    // Sizes the stream buffer: framesPerBuffer frames of `channels` samples each. Allocates.
    void Resize(unsigned long framesPerBuffer, int channels);

    // Forgets what was played. In loop mode fills the stream buffer now, on the calling thread.
    void Start(bool loop);

    // Writes `frames` frames to out. False once a fill that asked to stop has been played; the rest
    // of out is then silent.
    bool Render(float* out, unsigned long frames);

private:
    void Refill();

    Fill m_fill;
    std::vector<float> m_buffer;
    unsigned long m_framesPerBuffer = 0;
    std::size_t m_channels = 1;
    unsigned m_repetitionsPerFill = 1;
    unsigned m_repetitionsLeft = 0;  // passes still to play of what the buffer holds; 0: refill first
    unsigned long m_position = 0;    // next frame of the buffer to play
    bool m_stopped = false;
};
