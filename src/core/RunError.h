#pragma once
// A run-time failure of the program's own evaluation rules (an overflow, a division by zero,
// a value of the wrong type, an invalid argument, an index out of range). Procedures that
// leave failures to their caller throw it; the caller's trap (`tw::trapped`, or the
// interpreter's handler) turns its description into the pending error.

#include <QString>
#include <stdexcept>

namespace tw {

class RunError : public std::runtime_error {
public:
    enum Kind { Overflow, DivisionByZero, WrongType, InvalidArgument, OutOfRange };

    explicit RunError(Kind kind) : std::runtime_error(describe(kind)), m_kind(kind) {}
    Kind kind() const { return m_kind; }

    static const char* describe(Kind kind)
    {
        switch (kind) {
        case Overflow: return "Overflow";
        case DivisionByZero: return "Division by zero";
        case WrongType: return "Wrong type";
        case InvalidArgument: return "Invalid argument";
        case OutOfRange: return "Index out of range";
        }
        return "Unknown error";
    }

private:
    Kind m_kind;
};

}  // namespace tw
