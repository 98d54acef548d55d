#pragma once
// The program's one error type: a run-time failure with a number and a text from one table
// (kinds below). Procedures that leave failures to their caller throw it; the caller's trap
// (`tw::trapped`, the interpreter's handler, or the last-resort guard of an event-loop entry)
// turns its text into the pending error. The texts are the ones the program reports.

#include <QString>
#include <stdexcept>

namespace tw {

class RunError : public std::runtime_error {
public:
    enum Kind {
        // The macro evaluator's failures.
        Overflow,
        DivisionByZero,
        WrongType,
        InvalidArgument,
        OutOfRange,
        // Failures of procedures and properties.
        InvalidCall,
        SubscriptOutOfRange,
        TypeMismatch,
        OutOfStackSpace,
        OutOfStringSpace,
        ObjectNotSet,
        InvalidPropertyValue,
        ObjectRequired,
        NotSupported,
        InvalidPicture,
        // File failures.
        FileNotFound,
        DeviceIOError,
        PermissionDenied,
        PathFileAccessError,
        // The serial port's failures.
        InvalidPortNumber,
        PortAlreadyOpen,
        PortOpenFailed,
        PortNotOpen,
        DeviceUnavailable,
        // File reads.
        InputPastEndOfFile,
        PathNotFound,
        // A store the memory cannot hold.
        OutOfMemory,
        // A file name the file systems the program's files travel to refuse.
        BadFileName,
        // The JPEG writer's failures (the description names the step and its code).
        JpegWriteFailed,
    };

    explicit RunError(Kind kind) : std::runtime_error(describe(kind)), m_kind(kind) {}
    // A failure of a kind whose report carries its own description (the JPEG writer's).
    RunError(Kind kind, const QString& description)
        : std::runtime_error(description.toStdString()), m_kind(kind)
    {
    }
    Kind kind() const { return m_kind; }
    int number() const { return number(m_kind); }

    static const char* describe(Kind kind);
    static int number(Kind kind);

private:
    Kind m_kind;
};

// The text of the exception being handled (call inside a catch block): its own text, or
// "Out of memory" for a failed allocation, "Unknown error" for anything that is not a
// std::exception.
QString currentFailureText();

}  // namespace tw
