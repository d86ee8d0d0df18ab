#pragma once
// Runs timed sequences and delayed calls. Waiting entries sit in heaps ordered by the moment their
// wait ends, so a waiting sequence costs nothing per frame until then.

#include <cstdint>
#include <functional>
#include <queue>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Sequence.h"

namespace tk {

class Component;
class Engine;
class GameObject;

/// Names one started sequence; stays valid (reading as finished) after the sequence ends.
struct SequenceTicket {
    uint32_t slot = 0;
    uint32_t generation = 0;
};

class Scheduler {
public:
    /// The engine's scheduler; the engine makes its one instance.
    explicit Scheduler(Engine& engine) : m_engine(engine) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// Runs the first step now; the rest as waits end. `owner` must be on an active object.
    void Start(Sequence sequence, Component& owner);
    /// Calls `call` after `seconds` of scaled time, unless `owner` is destroyed by then.
    void Invoke(Component& owner, float seconds, std::function<void()> call);
    /// Resumes every sequence and call whose wait ended by now (phase 4 of a frame).
    void RunDue();
    /// Stops the sequences of every component of `object`, after the step in progress.
    void CancelObject(GameObject& object);
    /// Stops the sequences of one component.
    void CancelComponent(const Component& component);
    /// Drops every sequence and call (engine shutdown).
    void Clear();

    /// How many sequences are running or waiting now.
    [[nodiscard]] size_t liveSequences() const { return m_live; }

    /// Collects a ticket for every sequence started until StopRecording into `into`.
    void StartRecording(std::vector<SequenceTicket>* into) { m_recording = into; }
    void StopRecording() { m_recording = nullptr; }
    /// True while the sequence of this ticket has not ended.
    [[nodiscard]] bool IsRunning(const SequenceTicket& ticket) const {
        return ticket.slot < m_slots.size() && m_slots[ticket.slot].inUse &&
               m_slots[ticket.slot].generation == ticket.generation;
    }

    // Called by the awaitables.
    /// Parks the sequence in `slot` for `seconds` of scaled game time (still while the time scale is 0).
    void WaitScaled(uint32_t slot, double seconds);
    /// Parks the sequence in `slot` for `seconds` of real time.
    void WaitReal(uint32_t slot, double seconds);
    /// Parks the sequence in `slot` until the next frame's sequence phase.
    void WaitFrame(uint32_t slot);

private:
    struct Slot {
        Sequence::Handle handle;
        ObjectId component;
        ObjectId object;
        uint32_t generation = 1;
        bool inUse = false;
        bool running = false;
        bool cancelled = false;
    };
    struct Entry {
        double at;
        uint64_t order;
        uint32_t slot; ///< sequence slot, or invoke index when `invoke`
        uint32_t generation;
        bool invoke;
        bool operator>(const Entry& o) const { return at != o.at ? at > o.at : order > o.order; }
    };
    struct DelayedCall {
        ObjectId owner;
        std::function<void()> call;
    };
    using Heap = std::priority_queue<Entry, std::vector<Entry>, std::greater<>>;

    void Resume(uint32_t slot);
    void Finish(uint32_t slot);
    void RunHeap(Heap& heap, double now, uint64_t orderLimit);
    void Cancel(uint32_t slot);

    Engine& m_engine;
    std::vector<Slot> m_slots;
    std::vector<uint32_t> m_freeSlots;
    std::vector<DelayedCall> m_calls;
    std::vector<uint32_t> m_freeCalls;
    Heap m_scaled;
    Heap m_real;
    std::vector<Entry> m_nextFrame;
    uint64_t m_order = 0;
    size_t m_live = 0;
    std::vector<SequenceTicket>* m_recording = nullptr;
};

} // namespace tk
