#pragma once
// Binary records: with binary input on, both receivers cut the incoming bytes into records of
// `lenBinary` data bytes, optionally followed by a checksum byte ((sum of the data bytes) mod
// 256), and turn each good record into a data line of decimal numbers joined by "," and ended
// by CR. Bytes short of a whole record wait in `oldData` for the next chunk of the same
// connection.
//
// A record whose checksum fails is reported, one byte is skipped and framing resumes on the
// next byte; the lines of the good records framed before it are kept.

#include <QByteArray>
#include <QString>
#include <functional>

namespace tw {

class EngineContext;

class BinaryRecords {
public:
    // How a failed record is reported: the text framed for the failed record (its numbers,
    // each followed by a comma) and the received checksum byte.
    using FailureReport = std::function<void(const QString& recordText, int checksum)>;

    // Frames `chunk` after `oldData`. `dataBytes` is the number of data bytes per record
    // (`lenBinary`; a value below 1 or not whole is taken as its rounded value, at least 1);
    // `checksum` tells whether a checksum byte follows each record. Returns the lines of the
    // good records (empty when no whole record is there yet).
    QString frame(const QByteArray& chunk, double dataBytes, bool checksum, const FailureReport& report);

    // The link closes: the bytes short of a whole record are taken out, shown as a framed
    // record shows its numbers ("4,5"), so that the next connection's first byte starts a
    // record. Empty when none wait.
    QString takeUnfinishedRecord();

    // Bytes received but not yet framed.
    QByteArray oldData;
    // Data bytes per record (the options' "binary bytes" box, "Number of Binary Bytes").
    double lenBinary = 1;
};

// The menu commands that set the binary mode ("Use Binary Data", "Use Binary Checksum",
// "Number of Binary Bytes").
void mnuUseBinary_Click(EngineContext& app);
void mnuUseChecksum_Click(EngineContext& app);
void mnuSetBytes_Click(EngineContext& app);

}  // namespace tw
