/*
 * Runs coroutines and delayed calls for components. Start puts a coroutine in a slot and resumes
 * it; when it awaits, the await_suspend hooks find the scheduler and slot in its promise and queue
 * a wake-up by scaled time, real time or frame. RunDue resumes what is due, and Finish recycles
 * the slot when a sequence ends or is cancelled. Cancelling leaves the queued wake-up in place: it
 * carries the slot's generation and is skipped once that has changed.
 */
#include "platform/core/Scheduler.h"

#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace tk {

namespace {
// A wait that ends within this margin of now counts as ended (frame times are binary fractions).
constexpr double kDueEpsilon = 1e-6;
} // namespace

void WaitForSeconds::await_suspend(Sequence::Handle h) const {
    h.promise().scheduler->WaitScaled(h.promise().slot, seconds);
}
void WaitForSecondsRealtime::await_suspend(Sequence::Handle h) const {
    h.promise().scheduler->WaitReal(h.promise().slot, seconds);
}
void NextFrame::await_suspend(Sequence::Handle h) const {
    h.promise().scheduler->WaitFrame(h.promise().slot);
}

Scheduler::~Scheduler() {
    Clear();
}

void Scheduler::Clear() {
    for (Slot& s : m_slots) {
        // The slot owns the coroutine frame after Start, so it must be destroyed here.
        if (s.inUse && s.handle) s.handle.destroy();
        s = Slot{};
    }
    m_slots.clear();
    m_freeSlots.clear();
    m_calls.clear();
    m_freeCalls.clear();
    m_scaled = {};
    m_real = {};
    m_nextFrame.clear();
    m_live = 0;
}

void Scheduler::Start(Sequence sequence, Component& owner) {
    // Release hands the frame over to the scheduler; an empty sequence is ignored.
    Sequence::Handle h = sequence.Release();
    if (!h) return;
    uint32_t slot;
    if (!m_freeSlots.empty()) {
        slot = m_freeSlots.back();
        m_freeSlots.pop_back();
    } else {
        slot = static_cast<uint32_t>(m_slots.size());
        m_slots.push_back({});
    }
    Slot& s = m_slots[slot];
    s.handle = h;
    s.component = owner.id();
    s.object = owner.gameObject().id();
    s.inUse = true;
    s.cancelled = false;
    h.promise().scheduler = this;
    h.promise().slot = slot;
    ++owner.gameObject().m_liveSequences;
    ++m_live;
    // Recorded before the first step, which may finish the sequence and change the generation.
    if (m_recording) m_recording->push_back({slot, s.generation});
    // The first step runs inside Start, up to the first suspension, so the caller sees its effects
    // on return.
    Resume(slot);
}

void Scheduler::Resume(uint32_t slot) {
    Sequence::Handle h = m_slots[slot].handle;
    m_slots[slot].running = true;
    h.resume();
    // The step may have started other sequences, so the slot vector may have moved.
    Slot& s = m_slots[slot];
    s.running = false;
    // A Cancel made during the step only set the flag; the sequence is ended here, once the
    // coroutine is no longer running.
    if (h.done() || s.cancelled) Finish(slot);
}

void Scheduler::Finish(uint32_t slot) {
    Slot& s = m_slots[slot];
    Sequence::Handle h = s.handle;
    // The error lives in the promise, which is destroyed with the frame, so it is copied out first
    // and reported last, when the slot's bookkeeping is complete.
    std::exception_ptr error = h.promise().error;
    ObjectId component = s.component;
    // The object may already be destroyed, so it is looked up by id before its count is lowered.
    if (auto* obj = static_cast<GameObject*>(ObjectTable::Get().Resolve(s.object))) --obj->m_liveSequences;
    s.handle = {};
    s.inUse = false;
    s.cancelled = false;
    if (++s.generation == 0) s.generation = 1;
    m_freeSlots.push_back(slot);
    --m_live;
    h.destroy();
    if (error) m_engine.ReportException(component, error, "sequence step");
}

void Scheduler::Cancel(uint32_t slot) {
    Slot& s = m_slots[slot];
    if (!s.inUse) return;
    // Destroying a coroutine that is not suspended is undefined behaviour, so a sequence that
    // cancels itself is only marked.
    if (s.running)
        s.cancelled = true; // ends right after the step in progress
    else
        Finish(slot);
}

void Scheduler::CancelObject(GameObject& object) {
    // The live count avoids scanning all slots for an object that runs no sequences.
    if (object.m_liveSequences == 0) return;
    ObjectId id = object.id();
    for (uint32_t i = 0; i < m_slots.size(); ++i)
        if (m_slots[i].inUse && m_slots[i].object == id) Cancel(i);
}

void Scheduler::CancelComponent(const Component& component) {
    if (component.gameObject().m_liveSequences == 0) return;
    ObjectId id = component.id();
    for (uint32_t i = 0; i < m_slots.size(); ++i)
        if (m_slots[i].inUse && m_slots[i].component == id) Cancel(i);
}

void Scheduler::WaitScaled(uint32_t slot, double seconds) {
    m_scaled.push({m_engine.time().time() + seconds, m_order++, slot, m_slots[slot].generation, false});
}

void Scheduler::WaitReal(uint32_t slot, double seconds) {
    m_real.push(
        {m_engine.time().realtimeSinceStartup() + seconds, m_order++, slot, m_slots[slot].generation, false});
}

void Scheduler::WaitFrame(uint32_t slot) {
    m_nextFrame.push_back({0, m_order++, slot, m_slots[slot].generation, false});
}

void Scheduler::Invoke(Component& owner, float seconds, std::function<void()> call) {
    uint32_t index;
    if (!m_freeCalls.empty()) {
        index = m_freeCalls.back();
        m_freeCalls.pop_back();
    } else {
        index = static_cast<uint32_t>(m_calls.size());
        m_calls.push_back({});
    }
    m_calls[index] = {owner.id(), std::move(call)};
    // For a delayed call the slot field is an index into m_calls. The generation is left at 0 and
    // not checked, because the index is freed only when this entry is taken from the heap.
    m_scaled.push({m_engine.time().time() + seconds, m_order++, index, 0, true});
}

void Scheduler::RunHeap(Heap& heap, double now, uint64_t orderLimit) {
    std::vector<Entry> later; // scheduled during this phase: they wait for the next frame
    while (!heap.empty() && heap.top().at <= now + kDueEpsilon) {
        // Copied and popped before anything runs, since a resumed step may push new entries into
        // this heap.
        Entry e = heap.top();
        heap.pop();
        if (e.order >= orderLimit) {
            later.push_back(e);
            continue;
        }
        if (e.invoke) {
            // The call is moved out and its place freed before it runs, because it may call
            // Invoke, which can reuse that place or reallocate m_calls. If the owner has been
            // destroyed, the call is dropped.
            DelayedCall call = std::move(m_calls[e.slot]);
            m_calls[e.slot] = {};
            m_freeCalls.push_back(e.slot);
            auto* owner = static_cast<Component*>(ObjectTable::Get().Resolve(call.owner));
            if (owner && call.call) m_engine.Guard(owner, "delayed call", call.call);
            continue;
        }
        if (e.slot < m_slots.size() && m_slots[e.slot].inUse && m_slots[e.slot].generation == e.generation)
            Resume(e.slot);
    }
    for (const Entry& e : later)
        heap.push(e);
}

void Scheduler::RunDue() {
    // Entries queued from here on get this order number or a higher one. With a limit of 12, a
    // step that waits 0 seconds is queued as 12 or later: already due, but put back for the next
    // pass, so a loop of zero waits cannot hold up the frame.
    uint64_t limit = m_order;
    std::vector<Entry> frame;
    // Swapped out so that a step that waits for the next frame again joins the new list rather
    // than the one being walked.
    frame.swap(m_nextFrame);
    for (const Entry& e : frame)
        if (m_slots[e.slot].inUse && m_slots[e.slot].generation == e.generation) Resume(e.slot);
    RunHeap(m_scaled, m_engine.time().time(), limit);
    RunHeap(m_real, m_engine.time().realtimeSinceStartup(), limit);
}

} // namespace tk
