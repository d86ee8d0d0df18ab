#pragma once
// A parsed document value (null, bool, number, string, array, object), independent of any JSON
// library, so that reflection and scene checks need no heavy headers.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tk {

class Value {
public:
    enum class Kind { Null, Bool, Number, String, Array, Object };
    using Member = std::pair<std::string, Value>;

    /// A null value.
    Value() = default;
    /// A boolean.
    static Value Bool(bool b);
    /// A number; `isInteger` when it was written without fraction or exponent.
    static Value Number(double d, bool isInteger);
    /// A string.
    static Value String(std::string s);
    /// An array of `items`, in order.
    static Value Array(std::vector<Value> items = {});
    /// An object of `members`, in the order written (keys are not checked for repeats).
    static Value Object(std::vector<Member> members = {});

    /// What kind of value this is.
    [[nodiscard]] Kind kind() const { return m_kind; }
    /// True for JSON null (and a default Value).
    [[nodiscard]] bool isNull() const { return m_kind == Kind::Null; }
    /// True for true and false.
    [[nodiscard]] bool isBool() const { return m_kind == Kind::Bool; }
    /// True for any number, integer or not.
    [[nodiscard]] bool isNumber() const { return m_kind == Kind::Number; }
    /// A number written without fraction or exponent, in the range of a 64-bit integer.
    [[nodiscard]] bool isInteger() const { return m_kind == Kind::Number && m_integer; }
    /// True for a string.
    [[nodiscard]] bool isString() const { return m_kind == Kind::String; }
    /// True for an array.
    [[nodiscard]] bool isArray() const { return m_kind == Kind::Array; }
    /// True for an object.
    [[nodiscard]] bool isObject() const { return m_kind == Kind::Object; }

    /// The boolean; false for other kinds.
    [[nodiscard]] bool asBool() const { return m_bool; }
    /// The number; 0 for other kinds.
    [[nodiscard]] double asNumber() const { return m_number; }
    /// The number cut to an integer; meaningful when isInteger.
    [[nodiscard]] int64_t asInteger() const { return static_cast<int64_t>(m_number); }
    /// The string; empty for other kinds.
    [[nodiscard]] const std::string& asString() const { return m_string; }
    /// The elements of an array; empty for other kinds.
    [[nodiscard]] const std::vector<Value>& items() const { return m_items; }
    /// The members of an object, in file order; empty for other kinds.
    [[nodiscard]] const std::vector<Member>& members() const { return m_members; }
    /// The elements, to change in place.
    std::vector<Value>& items() { return m_items; }
    /// The members, to change in place.
    std::vector<Member>& members() { return m_members; }

    /// The member with this key, or nullptr (also for non-objects).
    [[nodiscard]] const Value* find(std::string_view key) const;
    /// Sets or replaces a member (the value becomes an object if it was null).
    void set(std::string key, Value v);

    /// A short name of the kind for error messages: "a number", "a string", ...
    [[nodiscard]] static const char* KindName(Kind k);

private:
    Kind m_kind = Kind::Null;
    bool m_bool = false;
    bool m_integer = false;
    double m_number = 0;
    std::string m_string;
    std::vector<Value> m_items;
    std::vector<Member> m_members;
};

} // namespace tk
