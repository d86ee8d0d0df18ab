/*
 * Builds document values and looks up or changes object members. Each factory starts from a null
 * Value and fills only the fields of its kind, so the accessors for other kinds return the
 * defaults.
 */
#include "platform/values/Value.h"

namespace tk {

Value Value::Bool(bool b) {
    Value v;
    v.m_kind = Kind::Bool;
    v.m_bool = b;
    return v;
}

// The flag is stored because a double cannot tell 2 from 2.0.
Value Value::Number(double d, bool isInteger) {
    Value v;
    v.m_kind = Kind::Number;
    v.m_number = d;
    v.m_integer = isInteger;
    return v;
}

Value Value::String(std::string s) {
    Value v;
    v.m_kind = Kind::String;
    v.m_string = std::move(s);
    return v;
}

Value Value::Array(std::vector<Value> items) {
    Value v;
    v.m_kind = Kind::Array;
    v.m_items = std::move(items);
    return v;
}

Value Value::Object(std::vector<Member> members) {
    Value v;
    v.m_kind = Kind::Object;
    v.m_members = std::move(members);
    return v;
}

// Searches linearly, so the first of repeated keys wins. The pointer goes into the member vector,
// and a later set that appends may invalidate it.
const Value* Value::find(std::string_view key) const {
    if (m_kind != Kind::Object) return nullptr;
    for (const auto& [k, v] : m_members)
        if (k == key) return &v;
    return nullptr;
}

void Value::set(std::string key, Value v) {
    if (m_kind == Kind::Null) m_kind = Kind::Object;
    // Replacing in place keeps the member's position; a new key goes last.
    for (auto& [k, existing] : m_members) {
        if (k == key) {
            existing = std::move(v);
            return;
        }
    }
    m_members.emplace_back(std::move(key), std::move(v));
}

const char* Value::KindName(Kind k) {
    switch (k) {
    case Kind::Null:
        return "null";
    case Kind::Bool:
        return "a boolean";
    case Kind::Number:
        return "a number";
    case Kind::String:
        return "a string";
    case Kind::Array:
        return "an array";
    case Kind::Object:
        return "an object";
    }
    return "?";
}

} // namespace tk
