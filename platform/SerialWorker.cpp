#include "platform/SerialWorker.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

struct SerialWorker::State {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Job> jobs;
    std::deque<Continuation> finished;
    bool stopping = false;
    bool ended = false;
    bool running = false;  // the thread was started
};

SerialWorker::SerialWorker(std::chrono::milliseconds shutdownBound)
    : m_state(std::make_shared<State>()), m_shutdownBound(shutdownBound)
{
}

SerialWorker::~SerialWorker()
{
    std::unique_lock<std::mutex> lock(m_state->mutex);
    m_state->stopping = true;
    m_state->changed.notify_all();
    if (m_state->running)
        m_state->changed.wait_for(lock, m_shutdownBound, [this] { return m_state->ended; });
}

void SerialWorker::Post(Job job)
{
    std::unique_lock<std::mutex> lock(m_state->mutex);
    m_state->jobs.push_back(std::move(job));
    m_state->changed.notify_all();
    if (m_state->running)
        return;
    // Started on first use: most owners never post.
    try {
        std::thread([state = m_state] { Serve(state); }).detach();
        m_state->running = true;
    } catch (const std::system_error&) {
        // No thread to spare: the job runs here, unbounded, rather than not at all.
        Job now = std::move(m_state->jobs.back());
        m_state->jobs.pop_back();
        lock.unlock();
        Continuation then = now();
        lock.lock();
        m_state->finished.push_back(std::move(then));
    }
}

void SerialWorker::RunFinished()
{
    std::deque<Continuation> finished;
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        finished.swap(m_state->finished);
    }
    for (Continuation& then : finished)
        if (then)
            then();
}

void SerialWorker::Serve(const std::shared_ptr<State>& state)
{
    std::unique_lock<std::mutex> lock(state->mutex);
    for (;;) {
        state->changed.wait(lock, [&] { return state->stopping || !state->jobs.empty(); });
        if (state->jobs.empty())
            break;
        Job job = std::move(state->jobs.front());
        state->jobs.pop_front();
        lock.unlock();
        Continuation then = job();
        job = nullptr;  // what it holds goes here, not under the lock
        lock.lock();
        if (!state->stopping) {
            state->finished.push_back(std::move(then));
        } else if (then) {
            // Dropped unrun, and not under the lock: what it holds may take a while to let go.
            lock.unlock();
            then = nullptr;
            lock.lock();
        }
    }
    state->ended = true;
    state->changed.notify_all();
}
