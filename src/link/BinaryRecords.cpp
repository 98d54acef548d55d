/*
 * Carries a partial record from one chunk to the next in `oldData`: `frame` takes the waiting
 * bytes out, cuts whole records off the front and puts the rest back. `refuse` and
 * `takeUnfinishedRecord` empty the same buffer into a `DroppedBytes` tally instead. The menu
 * handlers change the settings and mirror them into the options, and `mnuUseBinary_Click` also
 * switches the serial control.
 */
#include "link/BinaryRecords.h"

#include "core/EngineContext.h"
#include "core/ErrorLog.h"
#include "core/Shell.h"
#include "core/TextNum.h"
#include "link/DeviceComm.h"
#include "link/Link.h"
#include "link/LinkOptions.h"
#include "link/Options.h"
#include "core/Dialogs.h"

#include <cmath>
#include <utility>

namespace tw {

QString BinaryRecords::frame(const QByteArray& chunk, double dataBytes, bool checksum, const FailureReport& report)
{
    // A size beyond any record (or none) frames single bytes.
    const qsizetype n = std::max<qsizetype>(1, wholeNumber<qsizetype>(dataBytes, Rounding::HalfAwayFromZero).value_or(1));
    // With n = 2 and a checksum, r is 3; fewer than r unframed bytes stay waiting.
    const qsizetype r = n + (checksum ? 1 : 0);
    // The chunk joins the bytes that wait where they are: a record held over many chunks costs
    // each chunk its own bytes only.
    QByteArray data = std::move(oldData);
    oldData = QByteArray();
    data.append(chunk);
    qsizetype pos = 0;  // the front of the data not yet framed
    QString text;
    while (data.size() - pos >= r) {
        QString record;
        int sum = 0;
        for (qsizetype i = 0; i < n; ++i) {
            const int b = static_cast<unsigned char>(data[pos + i]);
            record += QString::number(b) + u',';
            sum += b;
        }
        // Data bytes 200 and 100 sum to 300, so a checksum byte of 44 passes and the line is
        // "200,100".
        sum %= 256;
        if (checksum) {
            const int k = static_cast<unsigned char>(data[pos + n]);
            if (k != sum) {
                if (report)
                    report(record, k);
                // A good record may start inside the failed one: with n = 1, the bytes 9, 5, 5
                // fail as 9/5, then frame as 5/5.
                ++pos;  // slide one byte and look again
                continue;
            }
        }
        // n is at least 1, so there is a trailing comma to cut.
        record.chop(1);
        text += record + u'\r';
        pos += r;
    }
    oldData = pos == 0 ? std::move(data) : data.mid(pos);
    return text;
}

double BinaryRecords::recordLength(double dataBytes)
{
    if (std::isnan(dataBytes))
        return 1;
    // 2.5 gives 3 and 0.2 gives 1; a huge value keeps its size here, whereas `frame` falls back to
    // 1.
    return std::max(1.0, std::round(dataBytes));
}

bool BinaryRecords::usableStoredLength(QStringView stored)
{
    const double n = val(stored);
    return n >= 1 && n <= LinkOptions::kMaxQueueSize && n == vbInt(n);  // false for NaN
}

void BinaryRecords::refuse(const QByteArray& chunk)
{
    // The waiting bytes arrived first, so they are added before the chunk.
    refused.add(oldData);
    refused.add(chunk);
    oldData.clear();
}

DroppedBytes BinaryRecords::takeUnfinishedRecord()
{
    DroppedBytes cut;
    cut.add(oldData);
    oldData.clear();
    return cut;
}

void DroppedBytes::add(QByteArrayView bytes)
{
    for (const char c : bytes) {
        const int b = static_cast<unsigned char>(c);
        // Tested before appending, so the text may pass the limit by up to four characters; from
        // then on bytes are only counted.
        if (m_head.size() <= kQuotedChars) {
            if (m_bytes > 0)
                m_head += u',';
            m_head += QString::number(b);
        } else {
            // 200 adds 4 characters, 7 adds 2.
            m_more += (b < 10 ? 1 : b < 100 ? 2 : 3) + 1;  // its comma and its digits
        }
        ++m_bytes;
    }
}

QString DroppedBytes::quoted() const { return quotedInput(m_head, m_more); }

void mnuUseBinary_Click(EngineContext& app)
{
    Shell& shell = app.shell();
    Options& opt = app.optionValues();
    opt.chooseTextInput();
    const bool on = !shell.isChecked(QStringLiteral("mnuUseBinary"));
    shell.setChecked(QStringLiteral("mnuUseBinary"), on);
    opt.chooseBinaryInput(on);
    DeviceComm& comm = app.link().deviceComm();
    // Zero is a valid data or checksum byte, so nulls must be kept while binary input is on.
    comm.setNullDiscard(!on);
    comm.setInputMode(on ? 1 : 0);
}

void mnuUseChecksum_Click(EngineContext& app)
{
    Shell& shell = app.shell();
    const bool on = !shell.isChecked(QStringLiteral("mnuUseChecksum"));
    shell.setChecked(QStringLiteral("mnuUseChecksum"), on);
    app.optionValues().setChecksumBox(on);
}

void mnuSetBytes_Click(EngineContext& app)
{
    trapped(app, QStringLiteral("frmmain.mnuSetBytes_click"), [&] {
        BinaryRecords& records = app.link().records();
        const QString answer = app.dialogs().inputBox(
            QStringLiteral("Enter the number of bytes in the data (excluding checksum):"), numText(records.lenBinary));
        if (answer.isEmpty())
            return;
        // Records need a whole number of at least one byte; any other answer changes nothing.
        const auto n = toNumber(answer);
        // "0" and "2.5" both end here, before the length, caption or box is touched.
        if (!n || *n < 1 || *n != vbInt(*n))
            return;
        records.lenBinary = *n;
        app.shell().setCaption(QStringLiteral("mnuSetBytes"), QStringLiteral("Number of Bytes (") + answer + u')');
        app.optionValues().setBinaryBytesText(answer);
    });
}

}  // namespace tw
