/*
 * Turns a failure kind into its number and text through one constant table, and turns the
 * exception being handled into text to report. The kind itself is the index into the table, so a
 * lookup needs no search; the two compile-time checks below keep table and enum in step.
 * RunError's constructor takes its default text from here, which then comes back through what().
 */
#include "core/RunError.h"

#include <exception>
#include <new>
#include <iterator>

namespace tw {

namespace {
struct Entry {
    RunError::Kind kind;
    int number;
    const char* text;
};

// The one table of failure numbers and texts. The evaluator's own texts share the number of
// the failure they stand for.
constexpr Entry kTable[] = {
    {RunError::Overflow, 6, "Overflow"},
    {RunError::DivisionByZero, 11, "Division by zero"},
    {RunError::WrongType, 13, "Wrong type"},
    {RunError::InvalidArgument, 5, "Invalid argument"},
    {RunError::OutOfRange, 9, "Index out of range"},
    {RunError::InvalidCall, 5, "Invalid procedure call or argument"},
    {RunError::SubscriptOutOfRange, 9, "Subscript out of range"},
    {RunError::TypeMismatch, 13, "Type mismatch"},
    {RunError::OutOfStackSpace, 28, "Out of stack space"},
    {RunError::OutOfStringSpace, 14, "Out of string space"},
    {RunError::ObjectNotSet, 91, "Object variable not set"},
    {RunError::InvalidPropertyValue, 380, "Invalid property value"},
    {RunError::ObjectRequired, 424, "Object required"},
    {RunError::NotSupported, 438, "Object doesn't support this property or method"},
    {RunError::InvalidPicture, 481, "Invalid picture"},
    {RunError::FileNotFound, 53, "File not found"},
    {RunError::DeviceIOError, 57, "Device I/O error"},
    {RunError::PermissionDenied, 70, "Permission denied"},
    {RunError::PathFileAccessError, 75, "Path/File access error"},
    {RunError::InvalidPortNumber, 8002, "Invalid Port Number"},
    {RunError::PortAlreadyOpen, 8005, "Port already open"},
    {RunError::PortOpenFailed, 8012, "Port Open Failed"},
    {RunError::PortNotOpen, 8018, "Operation valid only when the port is open"},
    {RunError::DeviceUnavailable, 68, "Device unavailable"},
    {RunError::InputPastEndOfFile, 62, "Input past end of file"},
    {RunError::PathNotFound, 76, "Path not found"},
    {RunError::OutOfMemory, 7, "Out of memory"},
    {RunError::BadFileName, 52, "Bad file name or number"},
    {RunError::JpegWriteFailed, 26001, "Failed to save to JPG"},
};

// Counts right only while JpegWriteFailed is the last kind: its value 28 plus one gives the 29
// entries. A kind added after it must take its place here.
static_assert(std::size(kTable) == RunError::JpegWriteFailed + 1, "one table entry per kind");

// Catches two swapped entries, which the count alone would let through.
constexpr bool inOrder()
{
    for (std::size_t i = 0; i < std::size(kTable); ++i)
        if (kTable[i].kind != RunError::Kind(i))
            return false;
    return true;
}
static_assert(inOrder(), "table entries in the order of the kinds");
}  // namespace

// Indexes without a range check, so the kind must be a declared enumerator.
const char* RunError::describe(Kind kind) { return kTable[kind].text; }

// Numbers are not unique: WrongType and TypeMismatch both give 13, so a number does not lead back
// to one kind.
int RunError::number(Kind kind) { return kTable[kind].number; }

QString currentFailureText()
{
    try {
        // Rethrows the current exception to sort it by type; with none being handled, this ends
        // the program through std::terminate.
        throw;
    } catch (const std::bad_alloc&) {
        // Must come before std::exception, its base, or the library's own wording would be
        // reported.
        return QString::fromUtf8(RunError::describe(RunError::OutOfMemory));
    } catch (const std::exception& e) {
        // A RunError made with its own description gives that here, not the table's text.
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

}  // namespace tw
