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

    Value() = default;
    static Value Bool(bool b);
    static Value Number(double d, bool isInteger);
    static Value String(std::string s);
    static Value Array(std::vector<Value> items = {});
    static Value Object(std::vector<Member> members = {});

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] bool isNull() const { return m_kind == Kind::Null; }
    [[nodiscard]] bool isBool() const { return m_kind == Kind::Bool; }
    [[nodiscard]] bool isNumber() const { return m_kind == Kind::Number; }
    /// A number written without fraction or exponent, in the range of a 64-bit integer.
    [[nodiscard]] bool isInteger() const { return m_kind == Kind::Number && m_integer; }
    [[nodiscard]] bool isString() const { return m_kind == Kind::String; }
    [[nodiscard]] bool isArray() const { return m_kind == Kind::Array; }
    [[nodiscard]] bool isObject() const { return m_kind == Kind::Object; }

    [[nodiscard]] bool asBool() const { return m_bool; }
    [[nodiscard]] double asNumber() const { return m_number; }
    [[nodiscard]] int64_t asInteger() const { return static_cast<int64_t>(m_number); }
    [[nodiscard]] const std::string& asString() const { return m_string; }
    [[nodiscard]] const std::vector<Value>& items() const { return m_items; }
    [[nodiscard]] const std::vector<Member>& members() const { return m_members; }
    std::vector<Value>& items() { return m_items; }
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
