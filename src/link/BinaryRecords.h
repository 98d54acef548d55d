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
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <functional>

namespace tw {

class EngineContext;

// Bytes dropped from the framing, as a framed record shows its numbers ("4,5"), for an
// error-log entry: the numbers of the first bytes and the count of the characters of the rest.
// The text is never built whole, so that a board may send any number of bytes.
class DroppedBytes {
public:
    void add(QByteArrayView bytes);
    qint64 bytes() const { return m_bytes; }
    bool isEmpty() const { return m_bytes == 0; }
    // The numbers as an error-log entry quotes board input.
    QString quoted() const;

private:
    QString m_head;      // the numbers of the first bytes, as many as an entry shows
    qint64 m_more = 0;   // the characters of the numbers after them
    qint64 m_bytes = 0;
};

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

    // The data bytes of a record for a byte count as set: its rounded value, at least 1 (the
    // length the framing refuses or not; see Link::deliver).
    static double recordLength(double dataBytes);
    // Whether a stored number of data bytes ("NUMBYTES") is one records can have: its number,
    // read as the box is read (no number reads as 0), a whole one from 1 to the largest queue
    // size (a longer record is always refused).
    static bool usableStoredLength(QStringView stored);
    // The record length is refused: `chunk`, and the bytes that waited for the rest of a
    // record, are dropped unframed and counted in `refused`.
    void refuse(const QByteArray& chunk);
    // Bytes dropped since the refusal began; empty while none is going on.
    DroppedBytes refused;

    // The link closes: the bytes short of a whole record are taken out, so that the next
    // connection's first byte starts a record. Empty when none wait.
    DroppedBytes takeUnfinishedRecord();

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
