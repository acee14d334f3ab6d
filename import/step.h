// The STEP physical file (ISO 10303-21) as far as a building model's import needs it: the header's
// schema, an index of the data section's instances (number, entity name, line) checked for syntax
// in one pass, and the parameters of one instance parsed on request. The index holds views into the
// caller's bytes, which must outlive it. No Qt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/problem.h"

namespace paintcalc::step {

// One parameter. Strings, enumerations, numbers and typed names keep their text as a view into the
// file (a string without its quotes and still escaped: see DecodeText).
struct Value {
    enum class Type { Missing, Derived, Ref, Integer, Real, String, Enum, Binary, List, Typed };
    Type type = Type::Missing;
    std::string_view text;     // Integer, Real: the digits; String: raw; Enum: without dots; Typed: name
    long long ref = 0;         // Ref: the instance number
    std::vector<Value> items;  // List: the members; Typed: the one wrapped value
};

struct Instance {
    long long id = 0;
    std::string_view entity;  // "IFCWINDOW"; empty for a complex instance
    std::size_t args = 0;     // offset of the opening parenthesis of the parameters
    int line = 0;             // the line the instance starts on
};

class File {
  public:
    // Reads the header and indexes every instance of the data sections; a syntax error, a
    // duplicate number or a file that ends early gives a Problem with its line and column.
    static Expected<File> Index(std::string_view bytes);

    const std::string& schema() const { return schema_; }
    const std::vector<Instance>& instances() const { return instances_; }
    // The instance with this number, or null.
    const Instance* find(long long id) const;
    // The parameters of an indexed instance (its syntax was checked by Index). At most kMaxValues
    // values are kept: beyond them a list's members are dropped, so that a hostile record costs no
    // more memory than a small one.
    std::vector<Value> args(const Instance& instance) const;
    static constexpr int kMaxValues = 10000;
    // Each reference in the parameter at index (a reference or a list of them), in order, without
    // keeping the list: the relationships' lists of thousands of members.
    void refs(const Instance& instance, std::size_t index, const std::function<void(long long)>& each) const;

  private:
    std::string_view bytes_;
    std::string schema_;
    std::vector<Instance> instances_;  // sorted by id
};

// The text of a STEP string as UTF-8: doubled quotes and backslashes undone, the escapes X2 (UTF-16
// runs ended by X0), X4 (UTF-32 runs), X (one ISO 8859-1 byte) and S (a byte of the code page the
// last P escape chose: A ISO 8859-1, E ISO 8859-5, Cyrillic) decoded. Raw bytes that are not UTF-8 are read
// as Windows-1251, which is what Russian writers that skip the escapes use. A broken escape becomes U+FFFD;
// no NUL comes out.
std::string DecodeText(std::string_view raw);

// Equal ignoring ASCII case: entity names are upper case by the standard, not always in practice.
bool SameName(std::string_view a, std::string_view b);

}  // namespace paintcalc::step
