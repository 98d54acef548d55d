// The program draws its text with known faces: under the tests' font configuration each font
// name it uses is drawn with the metric-compatible face that tools/prepare.sh installs, so text
// widths and pixels are the same on every machine. A failure here names the font that differs;
// the pixel tests would only show a digest mismatch.

#include "Fonts.h"
#include "PlotFixture.h"
#include "plot/PictureBox.h"

#include <QFontMetricsF>
#include <QtTest>

using namespace tw;
using namespace tw::test;

class TstFonts : public QObject {
    Q_OBJECT
private slots:
    void namesResolveAsConfigured_data()
    {
        QTest::addColumn<int>("index");
        for (size_t i = 0; i < configuredFaces().size(); ++i) {
            const ConfiguredFace& f = configuredFaces()[i];
            const QString row = f.name.isEmpty() ? QStringLiteral("application default") : f.name;
            QTest::newRow(qPrintable(row)) << int(i);
        }
    }
    void namesResolveAsConfigured()
    {
        QFETCH(int, index);
        const ConfiguredFace& face = configuredFaces()[size_t(index)];
        const QString fault = faceFault(requestedFont(face), face.family, face.package);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // What the program itself sets: the grid's label font, "!FONT" from a device, the windows'
    // face, and the desktop's face that the plot objects keep.
    void programFonts_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("family");
        QTest::newRow("grid labels") << QString() << "Liberation Sans";
        QTest::newRow("!FONT Courier New") << "!FONT Courier New\r" << "Liberation Mono";
        QTest::newRow("!FONT Times New Roman") << "!FONT Times New Roman\r" << "Liberation Serif";
        QTest::newRow("!FONT MS Sans Serif") << "!FONT MS Sans Serif\r" << "Liberation Sans";
        QTest::newRow("!FONT unknown name") << "!FONT No Such Face\r" << "DejaVu Sans";
    }
    void programFonts()
    {
        QFETCH(QString, line);
        QFETCH(QString, family);
        PlotFixture t;
        t.plot().Grid();
        if (!line.isEmpty())
            t.feed(line);
        const QFont& f = t.plot().PicData->drawFont();
        const QString fault = faceFault(f, family, QStringLiteral("fonts-liberation2 and fonts-dejavu-core"));
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        if (line.isEmpty())
            QVERIFY(f.bold());
        const QString windowFault =
            faceFault(t.app().mainWindow().font(), QStringLiteral("Liberation Sans"), QStringLiteral("fonts-liberation2"));
        QVERIFY2(windowFault.isEmpty(), qPrintable(windowFault));
        QCOMPARE(t.app().mainWindow().font().pointSize(), 8);
        const QString objectFault =
            faceFault(t.app().mainWindow().PicBack->font(), QStringLiteral("DejaVu Sans"), QStringLiteral("fonts-dejavu-core"));
        QVERIFY2(objectFault.isEmpty(), qPrintable(objectFault));
    }

    // The faces are metric twins of the Windows faces the layouts were made with: advances in
    // font units at one pixel per unit (2048 units to the em), without hinting.
    void widthsOfTheWindowsFaces_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("advance");
        QTest::newRow("Arial digits") << "Arial" << false << "0123456789" << 10 * 1139;
        QTest::newRow("Arial bold digits") << "arial" << true << "0123456789" << 10 * 1139;
        QTest::newRow("Arial time label") << "arial" << true << "10:00:00.00" << 8 * 1139 + 2 * 682 + 569;
        QTest::newRow("Times New Roman digits") << "Times New Roman" << false << "0123456789" << 10 * 1024;
        QTest::newRow("Courier New") << "Courier New" << false << "Wil 1.5" << 7 * 1229;
    }
    void widthsOfTheWindowsFaces()
    {
        QFETCH(QString, name);
        QFETCH(bool, bold);
        QFETCH(QString, text);
        QFont f(name);
        f.setBold(bold);
        f.setPixelSize(2048);
        f.setHintingPreference(QFont::PreferNoHinting);
        QFETCH(int, advance);
        QCOMPARE(QFontMetricsF(f).horizontalAdvance(text), double(advance));
    }
};

QTEST_MAIN(TstFonts)
#include "tst_fonts.moc"
