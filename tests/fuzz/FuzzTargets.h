#pragma once
// Fuzz targets: each takes one input of arbitrary bytes and runs it through a part of the
// program that outside data reaches. A target returns normally whatever the bytes hold; a
// crash, a sanitizer report, an exception that escapes or a broken invariant (abort) is a find.
// The replay driver (any compiler) and the coverage-guided entry (clang) share them.

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tw::fuzz {

using Target = void (*)(const std::uint8_t* data, std::size_t size);

struct TargetInfo {
    const char* name;
    Target run;
    const char* about;
};

// Every target, the device target first.
const std::vector<TargetInfo>& targets();
// The target of that name; nullptr when there is none.
const TargetInfo* findTarget(const QString& name);

// A target's dictionary for the coverage-guided fuzzer: what its inputs hold, drawn from the
// program's own lists where it has them (the keywords, drawings, object kinds, names and
// sub-commands, values and operators, the heads of the lines its writers write, in every form the
// reader takes them), with the separators and line ends of its lines. A word the program learns
// is in the list the next time it is made; the committed dictionary must hold every entry.
QList<QByteArray> dictionary(const TargetInfo& target);
// The heads of the instruction lines the program writes into the target's files (a plot file's
// settings and object lines, its timers' as a macro file holds them), in every form its reader
// runs them: part of its dictionary. Empty for a target that reads no such file.
QList<QByteArray> lineHeads(const TargetInfo& target);
// Entries in the fuzzer's dictionary form, one a line: "..." with \\, \" and \xNN escapes.
QByteArray dictionaryText(const QList<QByteArray>& entries);

// A digest of what the last input left visible in the program instance the targets share
// (log and message lists, status, receive buffer, stored points, title, error log, plot
// page); empty when no input has used one. Replaying the same inputs in another order must
// give each input the same digest.
QByteArray resultDigest();

// Puts the shared instance back to its known state (as before every input) and returns a digest
// of that state: what resultDigest covers, the plot's scale, colours, replay and hand-over state,
// the objects, the drawing list and the other pages. Every reset must give the same digest,
// whatever ran before it. coalesce false: the restore's redraws all run, as the program runs them.
QByteArray resetDigest(bool coalesce);

// Called after a reset made as an input starts, before the input runs (none by default).
void setAfterReset(void (*hook)());

// Puts the shared instance back to its known state right after an input, so that the next input
// starts on it without a reset of its own. What the input allocated is freed within its own
// run: an input that leaves memory behind is then a leak, not the residue of the last input.
void settle();

// Makes the application object once (headless) and quiets the program's own messages, so that
// the targets can build program instances. Safe to call more than once.
void initialise(int* argc, char*** argv);

// Device target: 4 configuration bytes, then device bytes.
//   byte 0  menu switches: bit 0 error trap, 1 plot data, 2 special parse, 3 stop on error,
//           4 use messages, 5 save messages, 6 default routine, 7 stamp time
//   byte 1  log boxes: bit 0 Cntl, 1 Cmnts, 2 Raw, 3 Draw, 4 Anlg, 5 Dig, 6 terminal mode,
//           7 log window shown
//   byte 2  bit 0 binary input, 1 checksum, 2-3 data bytes per record (1-4), 4 history mode,
//           5 brace mode, 6-7 maximum points (500, 10, 100, 2000)
//   byte 3  bits 0-1 queue size (4096, 50, 500, 100000), bit 2 DTR flow control,
//           bits 3-7 read size (0: the whole input in one read)
void runDevice(const std::uint8_t* data, std::size_t size);

// The read sizes byte 3 selects (index = bits 3-7).
int readSizeOf(std::uint8_t configByte);

}  // namespace tw::fuzz
