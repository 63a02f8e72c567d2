#pragma once

#include <chrono>
#include <functional>
#include <memory>

// A thread of its own that runs jobs one at a time, in the order posted, for calls that may wait on
// a device or server that does not answer. A job returns what its owner should do with the outcome
// (may be empty): that continuation runs on the owner's thread, in RunFinished, never on the worker.
//
// The owner (one thread) posts and runs the continuations. The destructor lets the jobs already
// posted run, waiting for them at most `shutdownBound`; a job that overruns is left to end on its
// own, with the rest of the queue, as BoundedCall leaves a call: jobs must own what they use
// (capture by value or shared_ptr), and their continuations are dropped unrun.
class SerialWorker {
public:
    using Continuation = std::function<void()>;
    using Job = std::function<Continuation()>;

    explicit SerialWorker(std::chrono::milliseconds shutdownBound);
    ~SerialWorker();
    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;

    void Post(Job job);
    // Runs the continuations of the jobs that have ended, in their order; never waits.
    void RunFinished();

private:
    struct State;
    static void Serve(const std::shared_ptr<State>& state);

    std::shared_ptr<State> m_state;
    std::chrono::milliseconds m_shutdownBound;
};
