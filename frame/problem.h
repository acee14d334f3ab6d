// The one shape of an expected failure: a message in Russian and, where there is one, the place it
// concerns (a line and column of a file, a field or member). Functions that can fail in the
// ordinary course return Expected<T>: the value, or the Problem. No exceptions, no Qt.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace paintcalc {

struct Place {
    int line = 0;       // 1-based; 0: no line
    int column = 0;     // 1-based, in characters; 0: no column
    std::string field;  // a control, column or member name; empty: none

    bool empty() const { return line == 0 && column == 0 && field.empty(); }
};

struct Problem {
    std::string message;  // without the file name: the caller names the file
    Place place;

    Problem() = default;
    explicit Problem(std::string what, Place where = {})
        : message(std::move(what)), place(std::move(where)) {}
    // "строка 3, столбец 14: message" (the parts the place has), or the message alone.
    std::string text() const {
        std::string out;
        if (place.line > 0) out = "строка " + std::to_string(place.line);
        if (place.column > 0) out += (out.empty() ? "столбец " : ", столбец ") + std::to_string(place.column);
        return out.empty() ? message : out + ": " + message;
    }
};

// A value of T, or the Problem that kept it from being made.
template <typename T>
class Expected {
  public:
    Expected(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    Expected(Problem problem) : v_(std::in_place_index<1>, std::move(problem)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() { return std::get<0>(v_); }
    const T& value() const { return std::get<0>(v_); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    const Problem& problem() const { return std::get<1>(v_); }

  private:
    std::variant<T, Problem> v_;
};

// Success with no value, or the Problem.
template <>
class Expected<void> {
  public:
    Expected() = default;
    Expected(Problem problem) : failed_(true), problem_(std::move(problem)) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const Problem& problem() const { return problem_; }

  private:
    bool failed_ = false;
    Problem problem_;
};

}  // namespace paintcalc
