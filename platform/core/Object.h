#pragma once
// Identity of engine objects: every game object and component holds a slot in one table, so that a
// handle can tell a live target from a destroyed one by its generation.

#include <cstdint>
#include <vector>

namespace tk {

/// Slot index plus generation. Generation 0 never names a live object.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;
    constexpr bool operator==(const ObjectId&) const = default;
    /// True for the id that names no object.
    [[nodiscard]] constexpr bool isNull() const { return generation == 0; }
};

/// Base of GameObject and Component: owns a slot in the object table for its whole life.
class Object {
public:
    /// Takes a fresh slot in the object table.
    Object();
    Object(const Object&);            ///< A copy is a new object with a new id.
    Object& operator=(const Object&); ///< Assignment keeps this object's id.
    /// Frees the slot: refs to this object read as null from now on.
    virtual ~Object();

    /// The object's id, unique for its life; refs hold it.
    [[nodiscard]] ObjectId id() const noexcept { return m_id; }

private:
    ObjectId m_id;
};

/// The table that resolves ids to live objects. Single-threaded, like the rest of the engine.
class ObjectTable {
public:
    /// The one table of the process. Inline: every Ref resolves through it.
    static ObjectTable& Get() {
        static ObjectTable table;
        return table;
    }

    /// Gives `object` a slot and returns its id (Object does this itself).
    ObjectId Register(Object* object);
    /// Frees the slot of `id`; a later Resolve of `id` gives nullptr.
    void Release(ObjectId id);
    /// The live object with this id, or nullptr once it has been destroyed.
    [[nodiscard]] Object* Resolve(ObjectId id) const noexcept {
        if (id.index >= m_slots.size()) return nullptr;
        const Slot& s = m_slots[id.index];
        return s.generation == id.generation ? s.object : nullptr;
    }

private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    std::vector<Slot> m_slots;
    std::vector<uint32_t> m_free;
};

} // namespace tk
