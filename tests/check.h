// A small check harness for the Qt-free tests: named test functions in a table, CHECK and
// CHECK_EQ that print file:line and both values, count failures and leave the test function
// (as a failed comparison ends a test function elsewhere in the suite), and a non-zero exit on
// any failure. CHECK_EQ holds copies of both values, since either may live in a temporary (the
// value inside a returned optional). Rows of a table run one at a time through CASE, whose name a failure
// prints.
#pragma once

#include <cstdio>
#include <cstring>
#include <iomanip>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <type_traits>

namespace check {

struct Test {
    const char* name;
    void (*run)();
};

inline int& Failures() {
    static int failures = 0;
    return failures;
}

// The name of the table row being checked, printed with a failure.
inline std::string& CurrentCase() {
    static std::string name;
    return name;
}

template <typename T>
std::string Show(const T& v) {
    std::ostringstream out;
    if constexpr (std::is_same_v<T, bool>) {
        out << (v ? "true" : "false");
    } else if constexpr (std::is_floating_point_v<T>) {
        out << std::setprecision(std::numeric_limits<T>::max_digits10) << v;
    } else if constexpr (std::is_same_v<T, std::string> || std::is_convertible_v<T, const char*>) {
        out << '"' << v << '"';
    } else if constexpr (std::is_same_v<T, char> || std::is_same_v<T, char32_t>) {
        out << static_cast<unsigned long>(v);
    } else if constexpr (std::is_class_v<T>) {  // a container: its elements in brackets
        out << '[';
        for (auto it = std::begin(v); it != std::end(v); ++it)
            out << (it == std::begin(v) ? "" : ", ") << Show(*it);
        out << ']';
    } else {
        out << v;
    }
    return out.str();
}

inline void Fail(const char* file, int line, const std::string& what) {
    ++Failures();
    std::fprintf(stderr, "%s:%d: FAIL%s%s: %s\n", file, line, CurrentCase().empty() ? "" : " in ",
                 CurrentCase().c_str(), what.c_str());
}

// Runs the tests whose names contain one of the filters (all without filters); 1 on any failure.
inline int Main(int argc, char** argv, const Test* tests, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        bool wanted = argc < 2;
        for (int a = 1; a < argc; ++a) wanted = wanted || std::strstr(tests[i].name, argv[a]);
        if (!wanted) continue;
        const int before = Failures();
        CurrentCase().clear();
        tests[i].run();
        CurrentCase().clear();
        std::printf("%s %s\n", Failures() == before ? "PASS" : "FAIL", tests[i].name);
    }
    std::printf("%d failure(s)\n", Failures());
    return Failures() == 0 ? 0 : 1;
}

}  // namespace check

#define CHECK(cond)                                              \
    do {                                                         \
        if (!(cond)) {                                           \
            check::Fail(__FILE__, __LINE__, "CHECK(" #cond ")"); \
            return;                                              \
        }                                                        \
    } while (0)

// As CHECK, with a message (a std::string or C string) printed on failure.
#define CHECK_MSG(cond, msg)                                                           \
    do {                                                                               \
        if (!(cond)) {                                                                 \
            check::Fail(__FILE__, __LINE__, std::string("CHECK(" #cond ") ") + (msg)); \
            return;                                                                    \
        }                                                                              \
    } while (0)

#define CHECK_EQ(a, b)                                                                     \
    do {                                                                                   \
        const auto check_a_ = (a);                                                         \
        const auto check_b_ = (b);                                                         \
        if (!(check_a_ == check_b_)) {                                                     \
            check::Fail(__FILE__, __LINE__,                                                \
                        "CHECK_EQ(" #a ", " #b ")\n  actual:   " + check::Show(check_a_) + \
                            "\n  expected: " + check::Show(check_b_));                     \
            return;                                                                        \
        }                                                                                  \
    } while (0)

// Ends the test function as passed, saying why it checked nothing.
#define SKIP(why)                                                                              \
    do {                                                                                       \
        std::printf("SKIP %s%s%s: %s\n", __func__, check::CurrentCase().empty() ? "" : " in ", \
                    check::CurrentCase().c_str(), why);                                        \
        return;                                                                                \
    } while (0)

// Names the current table row for the failures inside the statement that follows.
#define CASE(name) check::CurrentCase() = (name)

#define CHECK_MAIN(...)                                                        \
    int main(int argc, char** argv) {                                          \
        static const check::Test tests[] = {__VA_ARGS__};                      \
        return check::Main(argc, argv, tests, sizeof tests / sizeof tests[0]); \
    }
