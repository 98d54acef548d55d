// The data path gives exactly the same stored points, statistics and pixels as it always has:
// a fixed clock, a few thousand analog lines with resets at the maximum, and digests of what
// they leave behind, recorded once from a known-good build (the canvas, which holds the grid's
// labels, under the tests' font configuration). Speed work on the road from the receive buffer
// to the canvas must leave every digest unchanged.

#include "Fonts.h"
#include "PlotFixture.h"
#include "core/TextNum.h"

#include <QCryptographicHash>
#include <QtTest>

using namespace tw;
using tw::test::PlotFixture;

namespace {

// Device lines of `channels` fields: whole, decimal, negative and out-of-range values.
QString lineOf(int n, int channels)
{
    QString out;
    for (int c = 0; c < channels; ++c) {
        if (c)
            out += u',';
        const int v = (n * 7 + c * 31) % 2900 - 200;
        out += (n + c) % 3 == 0 ? QString::number(v / 10) : QString::number(v / 10.0);
    }
    return out + QStringLiteral("\r\n");
}

QByteArray hex(QCryptographicHash& h) { return h.result().toHex().left(16); }

void addText(QCryptographicHash& h, const QString& s)
{
    h.addData(s.toUtf8());
    h.addData(QByteArrayView("\x1f", 1));
}

void addNumber(QCryptographicHash& h, double v) { addText(h, QString::number(v, 'g', 17)); }

void addOptional(QCryptographicHash& h, const std::optional<double>& v)
{
    if (v)
        addNumber(h, *v);
    else
        addText(h, QStringLiteral("-"));
}

}  // namespace

class TstDataPath : public QObject {
    Q_OBJECT
private slots:
    // The stamps hold the day in the system's short date form: the digests are those of the C
    // locale's ("03/07/24", the form with no locale set), whatever the machine's.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void sameResult_data()
    {
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QByteArray>("store");
        QTest::addColumn<QByteArray>("stats");
        QTest::addColumn<QByteArray>("canvas");
        QTest::newRow("3 channels") << 3 << 3000 << QByteArray("faff222348721f08") << QByteArray("624289ebf344fc57")
                                        << QByteArray("14fd1a88be1ae7e1");
        QTest::newRow("9 channels") << 9 << 1200 << QByteArray("cbff7f1fa76db5bc") << QByteArray("02757d4041ea6b33")
                                        << QByteArray("1317be5c442ac215");
    }
    void sameResult()
    {
        QFETCH(int, channels);
        QFETCH(int, lines);
        QFETCH(QByteArray, store);
        QFETCH(QByteArray, stats);
        QFETCH(QByteArray, canvas);

        PlotFixture t;
        Plot& p = t.plot();
        p.axis.MaxDataPoints = 997;
        p.data.reset(p.axis.MaxDataPoints);
        int resets = 0;
        int lastPointer = 0;
        const int batch = 25;
        for (int n = 0; n < lines; n += batch) {
            t.at(n * 0.002);
            QString text;
            for (int k = n; k < n + batch && k < lines; ++k)
                text += lineOf(k, channels);
            t.feed(text);
            if (p.data.DatPointer < lastPointer)
                ++resets;
            lastPointer = p.data.DatPointer;
        }
        QVERIFY2(resets >= 3, "the store reaches its maximum several times");
        QVERIFY2(t.inkedPixels() > 500, "the traces are drawn");

        QCryptographicHash hs(QCryptographicHash::Sha1);
        const PlotDataBuffer& d = p.data;
        addNumber(hs, d.DatPointer);
        for (size_t k = 0; k < d.ptText.size(); ++k) {
            addText(hs, d.ptText[k]);
            addNumber(hs, d.ptTime[k].number());
            addNumber(hs, d.ptTag[k].number());
            addText(hs, d.ptFlag[k]);
            addText(hs, d.ptStamp[k]);
        }
        QCryptographicHash hv(QCryptographicHash::Sha1);
        const ChannelStats& s = p.stats;
        for (size_t k = 0; k < size_t(ChannelStats::kChannels); ++k) {
            addOptional(hv, s.ChanValue[k]);
            addOptional(hv, s.ChanMin[k]);
            addOptional(hv, s.ChanMax[k]);
            addText(hv, s.ChanTimeMin[k]);
            addText(hv, s.ChanTimeMax[k]);
            addOptional(hv, s.ChanAve[k]);
            addNumber(hv, s.ChanCount[k]);
            addNumber(hv, s.ChanAccum[k]);
            addText(hv, s.ChanValueText[k]);
        }
        QCryptographicHash hc(QCryptographicHash::Sha1);
        const QImage img = p.PicData->image().convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < img.height(); ++y)
            hc.addData(QByteArrayView(reinterpret_cast<const char*>(img.constScanLine(y)), img.width() * 4));

        const QByteArray gotStore = hex(hs), gotStats = hex(hv), gotCanvas = hex(hc);
        QCOMPARE(gotStore, store);
        QCOMPARE(gotStats, stats);
        // The canvas holds the grid's labels: its digest holds under the tests' fonts only.
        const QString fontFault = tw::test::fontSetupFault();
        QVERIFY2(fontFault.isEmpty(), qPrintable(fontFault));
        QCOMPARE(gotCanvas, canvas);
    }
};

QTEST_MAIN(TstDataPath)
#include "tst_datapath.moc"
