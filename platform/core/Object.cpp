/*
 * Ties an object's identity to a reusable table slot: constructors register, the destructor
 * releases, and each release changes the slot's generation, so old ids stop resolving even after
 * another object takes the slot.
 */
#include "platform/core/Object.h"

#include "platform/core/Assert.h"

namespace tk {

Object::Object() : m_id(ObjectTable::Get().Register(this)) {
}
Object::Object(const Object&) : m_id(ObjectTable::Get().Register(this)) {
}
Object& Object::operator=(const Object&) {
    return *this;
}
Object::~Object() {
    ObjectTable::Get().Release(m_id);
}

ObjectId ObjectTable::Register(Object* object) {
    uint32_t index;
    if (!m_free.empty()) {
        index = m_free.back();
        m_free.pop_back();
    } else {
        index = static_cast<uint32_t>(m_slots.size());
        m_slots.push_back({});
    }
    m_slots[index].object = object;
    return {index, m_slots[index].generation};
}

void ObjectTable::Release(ObjectId id) {
    TK_ASSERT(id.index < m_slots.size() && m_slots[id.index].generation == id.generation,
              "release of an unknown object id");
    Slot& s = m_slots[id.index];
    s.object = nullptr;
    // A wrapped counter skips 0, because an id with generation 0 reads as null.
    if (++s.generation == 0) s.generation = 1;
    m_free.push_back(id.index);
}

} // namespace tk
