// Snapshots: the 24-bit picture buffer, the JPEG writer (what it writes, what it keeps of a
// replaced file, what a failure leaves), the snapshot's names and folders, and the clipboard
// copies.

#include "app/FileHelpCommands.h"
#include "StartedApp.h"
#include "app/MainWindow.h"
#include "core/Dialogs.h"
#include "core/RunError.h"
#include "files/DibSection.h"
#include "files/JpegWriter.h"
#include "files/Printing.h"
#include "files/Snapshots.h"
#include "ui/options/OptionsDialog.h"
#include "macro/MacValues.h"
#include "macro/MacroEngine.h"
#include "plot/Plot.h"
#include "ui/LogWindow.h"
#include "ui/PlayerWindow.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QtTest>

using namespace tw;
using tw::test::TestApp;

namespace {

// A picture whose rows each have their own colour: row y is (10 y, 100, 200 - 10 y).
QImage rowPicture(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(10 * y, 100 + x, 200 - 10 * y));
    return img;
}

// Four large blocks of clear colours, so that a decoded JPEG keeps them at their centres.
QImage blocks(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(0, 0, w / 2, h / 2, Qt::red);
    p.fillRect(w / 2, 0, w - w / 2, h / 2, Qt::green);
    p.fillRect(0, h / 2, w / 2, h - h / 2, Qt::blue);
    p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, Qt::white);
    return img;
}

bool near(QRgb a, QRgb b, int tol = 40)
{
    return std::abs(qRed(a) - qRed(b)) <= tol && std::abs(qGreen(a) - qGreen(b)) <= tol
        && std::abs(qBlue(a) - qBlue(b)) <= tol;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Where the picture in JPEG bytes ends: just past the end-of-image marker that closes it, found
// by walking the marker segments and the coded data (a 0xFF in coded data is followed by 0 or a
// restart marker, so the first other marker there is the next segment or the end). -1 when the
// bytes hold no whole picture.
qsizetype jpegEnd(const QByteArray& b)
{
    auto at = [&b](qsizetype i) { return i < b.size() ? uchar(b.at(i)) : uchar(0); };
    auto restart = [](uchar m) { return m >= 0xD0 && m <= 0xD7; };
    if (at(0) != 0xFF || at(1) != 0xD8)
        return -1;
    qsizetype i = 2;
    while (i + 1 < b.size()) {
        if (at(i) != 0xFF)
            return -1;
        const uchar m = at(i + 1);
        if (m == 0xFF) {
            ++i;
            continue;
        }
        if (m == 0xD9)
            return i + 2;
        if (restart(m) || m == 0x01) {
            i += 2;
            continue;
        }
        i += 2 + ((qsizetype(at(i + 2)) << 8) | at(i + 3));
        if (m == 0xDA)
            while (i + 1 < b.size() && !(at(i) == 0xFF && at(i + 1) != 0 && !restart(at(i + 1))))
                ++i;
    }
    return -1;
}

// A picture that no JPEG quality makes small.
QImage noise(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    quint32 r = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            r = r * 1103515245u + 12345u;
            img.setPixel(x, y, r >> 8);
        }
    return img;
}

struct Fixture : tw::test::StartedApp {
    Fixture()
    {
        // Page 0 shows four blocks; page 1 is plain yellow.
        plot().PicData->setPicture(blocks(plot().PicData->width(), plot().PicData->height()));
        plot().PicData->cls();
        QImage yellow(plot().PicData2->width(), plot().PicData2->height(), QImage::Format_RGB32);
        yellow.fill(Qt::yellow);
        plot().PicData2->setPicture(yellow);
        plot().PicData2->cls();
    }
    Plot& plot() { return app().plot(); }
    Snapshots& snaps() { return app().snapshots(); }
    OptionsDialog& opt() { return app().options(); }
    QString docPath() { return app().state().DocPath; }
    void appendDateTime(bool on) { OptionsDialog::setValue(opt().chkAppendDT, on ? 1 : 0); }
};

}  // namespace

class TstSnapshots : public QObject {
    Q_OBJECT
private slots:
    // --- The picture buffer.

    void strideRoundsRowsToFourBytes_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("stride");
        QTest::newRow("1") << 1 << 4;
        QTest::newRow("2") << 2 << 8;
        QTest::newRow("4") << 4 << 12;
        QTest::newRow("5") << 5 << 16;
        QTest::newRow("10") << 10 << 32;
        QTest::newRow("800") << 800 << 2400;
    }
    void strideRoundsRowsToFourBytes()
    {
        QFETCH(int, width);
        QFETCH(int, stride);
        cDIBSection dib;
        QVERIFY(dib.Create(width, 2));
        QCOMPARE(dib.BytesPerScanLine(), stride);
        QCOMPARE(dib.bmpInfo().biSizeImage, 2 * stride);
    }

    void rowsLieBottomUpInBlueGreenRed()
    {
        cDIBSection dib;
        dib.CreateFromPicture(rowPicture(10, 3));
        QCOMPARE(dib.Width(), 10);
        QCOMPARE(dib.Height(), 3);
        QCOMPARE(dib.BytesPerScanLine(), 32);
        QCOMPARE(dib.bmpInfo().biSizeImage, 96);
        QCOMPARE(dib.bmpInfo().biSize, 40);
        QCOMPARE(dib.bmpInfo().biBitCount, qint16(24));
        const uchar* b = dib.DIBSectionBitsPtr();
        QVERIFY(b);
        // The first row in memory is the bottom row (y = 2): red 20, blue 180.
        QCOMPARE(int(b[0]), 180);
        QCOMPARE(int(b[1]), 100);
        QCOMPARE(int(b[2]), 20);
        // Its last pixel (x = 9) and then the two padding bytes.
        QCOMPARE(int(b[27 + 1]), 109);
        QCOMPARE(int(b[30]), 0);
        QCOMPARE(int(b[31]), 0);
        // The last row in memory is the top row (y = 0): red 0, blue 200.
        QCOMPARE(int(b[64]), 200);
        QCOMPARE(int(b[66]), 0);
    }

    void clearUpAndCreateKeepOneSection()
    {
        const int before = cDIBSection::liveSections();
        cDIBSection dib;
        dib.ClearUp();
        dib.ClearUp();
        QVERIFY(dib.isEmpty());
        QVERIFY(!dib.DIBSectionBitsPtr());
        QCOMPARE(cDIBSection::liveSections(), before);
        QVERIFY(dib.Create(4, 4));
        QVERIFY(dib.Create(6, 2));
        QCOMPARE(cDIBSection::liveSections(), before + 1);
        dib.ClearUp();
        QCOMPARE(cDIBSection::liveSections(), before);
        // The description keeps the last size.
        QCOMPARE(dib.Width(), 6);
        QCOMPARE(dib.Height(), 2);
        {
            cDIBSection other;
            QVERIFY(other.Create(3, 3));
            QCOMPARE(cDIBSection::liveSections(), before + 1);
        }
        QCOMPARE(cDIBSection::liveSections(), before);
    }

    void blockTransferTakesTheSourceRectangle()
    {
        const QImage src = rowPicture(6, 4);
        cDIBSection dib;
        QVERIFY(dib.Create(3, 2));
        // From (2, 1): the section's top row is source row 1, its bottom row source row 2.
        dib.LoadPictureBlt(src, 2, 1, -1, -1);
        const uchar* b = dib.DIBSectionBitsPtr();
        QCOMPARE(int(b[2]), 20);   // bottom row: source y 2
        QCOMPARE(int(b[1]), 102);  // source x 2
        QCOMPARE(int(b[12 + 2]), 10);  // top row (stride 12): source y 1
        QCOMPARE(int(b[12 + 3 * 2 + 1]), 104);  // its third pixel: source x 4
    }

    void nullPictureLeavesTheSectionEmpty()
    {
        cDIBSection dib;
        dib.CreateFromPicture(QImage());
        QVERIFY(dib.isEmpty());
    }

    void widthBeyondTheIntegerRangeOverflows()
    {
        cDIBSection dib;
        try {
            dib.Create(800'000'000, 1);
            QFAIL("no overflow");
        } catch (const RunError& e) {
            QCOMPARE(e.kind(), RunError::Overflow);
        }
        QVERIFY(dib.isEmpty());
    }

    // --- The JPEG writer.

    void jpegDecodesToThePicture()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.jpg"));
        cDIBSection dib;
        dib.CreateFromPicture(blocks(81, 41));
        QVERIFY(SaveJPG(dib, path, 90));
        const QImage back(path, "JPEG");
        QCOMPARE(back.size(), QSize(81, 41));
        QVERIFY(near(back.pixel(10, 5), qRgb(255, 0, 0)));
        QVERIFY(near(back.pixel(70, 5), qRgb(0, 255, 0)));
        QVERIFY(near(back.pixel(10, 35), qRgb(0, 0, 255)));
        QVERIFY(near(back.pixel(70, 35), qRgb(255, 255, 255)));
    }

    void lowerQualityIsSmaller()
    {
        QTemporaryDir dir;
        QImage noisy(200, 120, QImage::Format_RGB32);
        for (int y = 0; y < noisy.height(); ++y)
            for (int x = 0; x < noisy.width(); ++x)
                noisy.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x + 3 * y) % 256));
        cDIBSection dib;
        dib.CreateFromPicture(noisy);
        QVERIFY(SaveJPG(dib, dir.filePath(QStringLiteral("q10.jpg")), 10));
        QVERIFY(SaveJPG(dib, dir.filePath(QStringLiteral("q95.jpg")), 95));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("q10.jpg"))).size()
                < QFileInfo(dir.filePath(QStringLiteral("q95.jpg"))).size());
    }

    void replacedFileKeepsItsDatesAndPermissions()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ASave.jpg"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old");
            f.flush();
            const QDateTime first(QDate(2020, 2, 3), QTime(4, 5, 6));
            QVERIFY(f.setFileTime(first, QFileDevice::FileModificationTime));
            QVERIFY(f.setFileTime(first.addDays(1), QFileDevice::FileAccessTime));
        }
        const auto perms = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
        QVERIFY(QFile::setPermissions(path, perms));
        cDIBSection dib;
        dib.CreateFromPicture(blocks(16, 16));
        QVERIFY(SaveJPG(dib, path, 80));
        const QFileInfo info(path);
        QCOMPARE(info.lastModified(), QDateTime(QDate(2020, 2, 3), QTime(4, 5, 6)));
        QCOMPARE(info.lastRead(), QDateTime(QDate(2020, 2, 4), QTime(4, 5, 6)));
        // Owner, group and others (the bits of the current user mirror the owner's).
        QCOMPARE(info.permissions() & ~QFileDevice::Permissions(0x0F00), perms);
        QCOMPARE(QImage(path, "JPEG").size(), QSize(16, 16));
        // A new file gets the current time.
        const QString fresh = dir.filePath(QStringLiteral("new.jpg"));
        QVERIFY(SaveJPG(dib, fresh, 80));
        QVERIFY(QFileInfo(fresh).lastModified().secsTo(QDateTime::currentDateTime()) < 60);
    }

    // What a failure leaves: the old file byte for byte, and the writer's error.
    void failureLeavesTheOldFileWhole_data()
    {
        QTest::addColumn<bool>("emptyPicture");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("description");
        QTest::newRow("encoder fails") << true << false << 26001 << QStringLiteral("Failed to save to JPG 3");
        QTest::newRow("read-only file") << false << true << 70 << QStringLiteral("Permission denied");
    }
    void failureLeavesTheOldFileWhole()
    {
        QFETCH(bool, emptyPicture);
        QFETCH(bool, readOnly);
        QFETCH(int, number);
        QFETCH(QString, description);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("keep.jpg"));
        const QByteArray old("\xff\xd8 the first version", 22);
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        if (readOnly)
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        cDIBSection dib;
        if (!emptyPicture)
            dib.CreateFromPicture(blocks(8, 8));
        try {
            SaveJPG(dib, path, 80);
            QFAIL("no failure");
        } catch (const RunError& e) {
            QCOMPARE(e.number(), number);
            QCOMPARE(QString::fromUtf8(e.what()), description);
        }
        QCOMPARE(readAll(path), old);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("keep.jpg")});
    }

    void nameWithAQuoteIsRefused()
    {
        QTemporaryDir dir;
        cDIBSection dib;
        dib.CreateFromPicture(blocks(8, 8));
        try {
            SaveJPG(dib, dir.filePath(QStringLiteral("a\"b.jpg")), 80);
            QFAIL("no failure");
        } catch (const RunError& e) {
            QCOMPARE(e.kind(), RunError::BadFileName);
        }
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    }

    // --- Snapshots.

    void snapshotNamesAndFolders_data()
    {
        QTest::addColumn<bool>("wholeWindow");
        QTest::addColumn<bool>("page0");
        QTest::addColumn<bool>("suffix");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("folder");  // "docs" or "data"
        QTest::addColumn<QString>("file");
        QTest::newRow("page 0, suffix") << false << true << true << u"ASave"_qs << u"docs"_qs
                                        << u"ASave12-11_at_02-15-37.jpg"_qs;
        QTest::newRow("window, suffix") << true << true << true << u"ASave"_qs << u"docs"_qs
                                        << u"ASave_12-11_at_02-15-37.jpg"_qs;
        QTest::newRow("page 1, suffix") << false << false << true << u"ASave"_qs << u"data"_qs
                                        << u"ASave12-11_at_02-15-37.jpg"_qs;
        QTest::newRow("page 0, no suffix, blanks") << false << true << false << u"  run 2  "_qs << u"docs"_qs
                                                   << u"run 2.jpg"_qs;
        QTest::newRow("window, quote dropped") << true << true << false << u"sn\"ap"_qs << u"docs"_qs
                                               << u"snap.jpg"_qs;
    }
    void snapshotNamesAndFolders()
    {
        QFETCH(bool, wholeWindow);
        QFETCH(bool, page0);
        QFETCH(bool, suffix);
        QFETCH(QString, name);
        QFETCH(QString, folder);
        QFETCH(QString, file);
        Fixture t;
        t.check(u"mnuForm"_qs, wholeWindow);
        t.check(u"mnuView0"_qs, page0);
        t.appendDateTime(suffix);
        QString snapname = name;
        t.app().fileHelpCommands().snapshot(snapname);
        QCOMPARE(t.status(), u"02:15:37:Snapshot Taken"_qs);
        QCOMPARE(snapname, file);
        QCOMPARE(t.snaps().LastSnapName, file);
        const QString dirPath = folder == u"docs"_qs ? t.docPath() : t.programDir() + u"Data/"_qs;
        const QString written = dirPath + file;
        QVERIFY2(QFileInfo::exists(written), qPrintable(written));
        QVERIFY(t.snaps().LastSnapPath.endsWith(file));
        const QImage back(written, "JPEG");
        if (wholeWindow) {
            QVERIFY(!back.isNull());
            return;
        }
        PictureBox* page = page0 ? t.plot().PicData : t.plot().PicData2;
        QCOMPARE(back.size(), page->image().size());
        const QRgb expected = page0 ? qRgb(255, 0, 0) : qRgb(255, 255, 0);
        QVERIFY(near(back.pixel(5, 5), expected));
        if (page0)
            QVERIFY(near(back.pixel(back.width() - 5, back.height() - 5), qRgb(255, 255, 255)));
        // The shared converter is empty between snapshots.
        QVERIFY(t.app().fileHelpCommands().SnapDib().isEmpty());
    }

    void pathWithADriveIsWrittenThere()
    {
        Fixture t;
        t.appendDateTime(false);
        QVERIFY(QDir().mkpath(t.driveRoot() + u"plots"_qs));
        QString snapname = u"C:\\plots\\run1"_qs;
        t.app().fileHelpCommands().snapshot(snapname);
        QCOMPARE(snapname, u"run1.jpg"_qs);
        QCOMPARE(t.snaps().LastSnapPath, u"C:\\plots\\run1.jpg"_qs);
        QCOMPARE(t.snaps().LastSnapName, u"C:\\plots\\run1.jpg"_qs);
        QVERIFY(QFileInfo::exists(t.driveRoot() + u"plots/run1.jpg"_qs));
        // The macro values read the last snapshot.
        QString n = u"SNAP"_qs;
        QCOMPARE(t.app().macro().values().lookup(n), u"C:\\plots\\run1.jpg"_qs);
    }

    void failedSnapshotsReportAndWriteNothing_data()
    {
        QTest::addColumn<QString>("quality");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::newRow("quality no number") << u"abc"_qs << u"q"_qs << u"Type mismatch"_qs;
        QTest::newRow("missing folder") << u"80"_qs << u"C:\\nowhere\\q"_qs << u"Path not found"_qs;
        QTest::newRow("quote on a page") << u"80"_qs << u"q\"x"_qs << u"Bad file name or number"_qs;
    }
    void failedSnapshotsReportAndWriteNothing()
    {
        QFETCH(QString, quality);
        QFETCH(QString, name);
        QFETCH(QString, description);
        Fixture t;
        t.appendDateTime(false);
        t.opt().txtJPEGQ->setText(quality);
        QString snapname = u" "_qs + name + u" "_qs;
        t.app().fileHelpCommands().snapshot(snapname);
        QCOMPARE(snapname, name);
        QCOMPARE(t.status(), u"02:15:37:Snapshot Error"_qs);
        QCOMPARE(t.logLines().value(t.logLines().size() - 1), description);
        QCOMPARE(t.app().state().ErrContext, u"Snapshot error occured"_qs);
        QVERIFY(QDir(t.docPath()).entryList({u"*.jpg"_qs}, QDir::Files).isEmpty());
        // The names of the file that was not written are kept.
        QCOMPARE(t.snaps().LastSnapName, name + u".jpg"_qs);
    }

    // Every road to the encoder, after a larger picture was written: the smaller file ends
    // where its own picture ends, with nothing of the older one after it.
    void laterSmallerSnapshotHoldsOnlyItsPicture_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("file");  // "docs:" or "data:" and the name
        QTest::newRow("!SNAP") << u"snap"_qs << u"docs:lowq.jpg"_qs;
        QTest::newRow("Take Snapshot") << u"menu"_qs << u"docs:small.jpg"_qs;
        QTest::newRow("object's SNAP") << u"object"_qs << u"data:Dial.jpg"_qs;
        QTest::newRow("automatic at the maximum") << u"maximum"_qs << u"docs:small.jpg"_qs;
    }
    void laterSmallerSnapshotHoldsOnlyItsPicture()
    {
        QFETCH(QString, road);
        QFETCH(QString, file);
        Fixture t;
        t.appendDateTime(false);
        t.plot().PicData->setPicture(noise(t.plot().PicData->width(), t.plot().PicData->height()));
        t.run(u"!JPGQ 100\r!SNAP whole\r"_qs);
        const QByteArray whole = readAll(t.docPath() + u"whole.jpg"_qs);
        QCOMPARE(jpegEnd(whole), whole.size());

        t.plot().PicData->setPicture(blocks(t.plot().PicData->width(), t.plot().PicData->height()));
        t.opt().txtAutoSnap->setText(u"small"_qs);
        t.run(u"!JPGQ 5\r"_qs);
        if (road == u"snap"_qs) {
            t.run(u"!SNAP lowq\r"_qs);
        } else if (road == u"menu"_qs) {
            t.app().mainWindow().menuItem(u"mnuSnapshot"_qs)->trigger();
        } else if (road == u"object"_qs) {
            t.run(u"!POBJ oMeter.Dial=10,90,20,20\r!POBJ Dial.SNAP\r"_qs);
        } else {
            t.check(u"mnuAutoSnap"_qs);
            t.run(u"!PLOT ON\r!MAXP\r!PNTS 2\r1,2\r3,4\r5,6\r"_qs);
        }
        const QString path = file.replace(u"docs:"_qs, t.docPath()).replace(u"data:"_qs, t.programDir() + u"Data/"_qs);
        const QByteArray bytes = readAll(path);
        QVERIFY2(!bytes.isEmpty(), qPrintable(u"nothing written to "_qs + path));
        const qsizetype end = jpegEnd(bytes);
        QVERIFY2(end > 0 && end < whole.size() / 2, "the later picture is not the smaller one");
        QCOMPARE(bytes.size(), end);
        QVERIFY(bytes.endsWith("\xff\xd9"));
        QVERIFY(!QImage::fromData(bytes, "JPEG").isNull());
    }

    void automaticSnapshotAtTheMaximumIsWired()
    {
        Fixture t;
        t.appendDateTime(false);
        QVERIFY(t.plot().hooks.snapshot);
        t.plot().hooks.snapshot(t.opt().autoSnapName(), true);
        QVERIFY(QFileInfo::exists(t.docPath() + u"ASave.jpg"_qs));
    }

    // A name with "../" stays inside the program folder from page 1's folder (its Data
    // folder) and leaves every folder of the program from the documents folder, where page 0
    // and the whole window go. Whatever the page shown when the name was judged, the file is
    // judged where it is written: a file the guard did not allow there asks; refused, nothing
    // is written and the snapshot says nothing.
    void snapshotFileJudgedWhereItIsWritten_data()
    {
        QTest::addColumn<QString>("road");   // "snap": !SNAP ../snapx; else the box named by !NAMS ../snapx
        QTest::addColumn<QString>("named");  // what is shown at !NAMS: "0", "1" or "window"
        QTest::addColumn<QString>("taken");  // what is shown when the snapshot is taken
        QTest::addColumn<bool>("answer");    // the user's answer to every question
        QTest::addColumn<int>("questions");  // how many times the guard asks about <docs>../snapx.jpg
        QTest::addColumn<QString>("file");   // "docs", "prog" (where it is written) or "-" (none)
        QTest::newRow("!SNAP on page 1") << "snap" << "" << "1" << true << 0 << "prog";
        QTest::newRow("!SNAP on page 0, refused") << "snap" << "" << "0" << false << 1 << "-";
        QTest::newRow("maximum, named and taken on page 1") << "maximum" << "1" << "1" << true << 0 << "prog";
        QTest::newRow("maximum, named on page 1, taken on page 0") << "maximum" << "1" << "0" << true << 1 << "docs";
        QTest::newRow("maximum, named on page 1, taken on page 0, refused once for both")
            << "maximum" << "1" << "0" << false << 1 << "-";
        QTest::newRow("maximum, allowed on page 0, taken there") << "maximum" << "0" << "0" << true << 1 << "docs";
        QTest::newRow("maximum, allowed on page 0, taken on page 1") << "maximum" << "0" << "1" << true << 1 << "prog";
        QTest::newRow("Take Snapshot, named and taken on page 1") << "menu" << "1" << "1" << true << 0 << "prog";
        QTest::newRow("Take Snapshot, named on page 1, taken on page 0, refused")
            << "menu" << "1" << "0" << false << 1 << "-";
        QTest::newRow("Take Snapshot, named on page 1, taken of the window")
            << "menu" << "1" << "window" << true << 1 << "docs";
        QTest::newRow("player, named on page 1, taken on page 0, refused")
            << "player" << "1" << "0" << false << 1 << "-";
        QTest::newRow("player, named on page 1, taken on page 0") << "player" << "1" << "0" << true << 1 << "docs";
        QTest::newRow("player, allowed for the window, taken on page 1")
            << "player" << "window" << "1" << true << 1 << "prog";
    }
    void snapshotFileJudgedWhereItIsWritten()
    {
        QFETCH(QString, road);
        QFETCH(QString, named);
        QFETCH(QString, taken);
        QFETCH(bool, answer);
        QFETCH(int, questions);
        QFETCH(QString, file);
        Fixture t;
        t.yesNoAnswer = answer;
        t.run(u"!APDT OFF\r!SECR ON\r"_qs);
        auto show = [&t](const QString& what) {
            const bool window = what == u"window"_qs;
            t.run(u"!FORM "_qs + (window ? u"ON"_qs : u"OFF"_qs) + u"\r~VPG"_qs + (what == u"1"_qs ? u"1"_qs : u"0"_qs)
                  + u"\r"_qs);
        };
        if (road != u"snap"_qs) {
            show(named);
            t.run(u"!NAMS ../snapx\r"_qs);
            QCOMPARE(t.opt().txtAutoSnap->text(), u"../snapx"_qs);
        }
        show(taken);
        if (road == u"snap"_qs) {
            t.run(u"!SNAP ../snapx\r"_qs);
        } else if (road == u"maximum"_qs) {
            // Each line fills the plot: two snapshots at the maximum, the second of a file
            // allowed or refused at the first without a question.
            t.run(u"!ASNP ON\r!PLOT ON\r!MAXP\r!PNTS 2\r1,2\r3,4\r"_qs);
        } else if (road == u"menu"_qs) {
            t.app().mainWindow().menuItem(u"mnuSnapshot"_qs)->trigger();
        } else {
            PlayerWindow& player = t.app().playerWindow().form();
            QVERIFY(player.cmdSnapShot->isEnabled());
            player.cmdSnapShot->click();
        }
        const QString outside = t.docPath() + u"../snapx.jpg"_qs;
        const QString question = u"A file outside the macro directory is being access for change.\r\n"_qs + outside
                                 + u"\r\nAllow access?"_qs;
        QCOMPARE(t.messageBoxes, QStringList(questions, question));
        const QString inside = t.programDir() + u"snapx.jpg"_qs;
        QCOMPARE(QFileInfo::exists(outside), file == u"docs"_qs);
        QCOMPARE(QFileInfo::exists(inside), file == u"prog"_qs);
        if (file == u"-"_qs)
            QVERIFY2(!t.status().contains(u"Snapshot"_qs), qPrintable(t.status()));
        else
            QVERIFY(!QImage(file == u"docs"_qs ? outside : inside, "JPEG").isNull());
    }

    // The board's lines run while the guard asks about the file of the snapshot at the
    // maximum, and the plot reaches its maximum again and again under the box: one question,
    // never one over another. The snapshots of those maxima are not taken; they are told
    // once, after the answer. The file written holds the picture of the maximum that asked. A
    // No holds for the maxima that follow until the name is given anew (by "!NAMS" or by the
    // user in its box) or stands for another file; the user's own snapshot asks again.
    void maximaUnderOneQuestion_data()
    {
        QTest::addColumn<QString>("box");     // the question up: "snapshot" (the maximum's) or "log" ("!NAMM")
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("byThePump");  // the lines under the box: run by the pump, else at once
        QTest::addColumn<QString>("after");   // done after the answer; then two maxima (not after the user's snapshot)
        QTest::addColumn<bool>("asksAgain");  // the guard asks once more (answered Yes)
        QTest::addColumn<QString>("file");    // "docs" (<docs>../snapx.jpg), "prog" (<prog>snapx.jpg), "-"
        const QString snap = u"snapshot"_qs;
        QTest::newRow("yes") << snap << true << false << "" << false << "docs";
        QTest::newRow("yes, the pump's passes") << snap << true << true << "" << false << "docs";
        QTest::newRow("no, more maxima") << snap << false << false << "" << false << "-";
        QTest::newRow("no, the pump's passes") << snap << false << true << "" << false << "-";
        QTest::newRow("no, !NAMS again") << snap << false << false << "~VPG1\r!NAMS ../snapx\r~VPG0" << true << "docs";
        QTest::newRow("no, the name typed again") << snap << false << false << "type" << true << "docs";
        QTest::newRow("no, Take Snapshot") << snap << false << false << "menu" << true << "docs";
        QTest::newRow("no, the player's SnapShot") << snap << false << false << "player" << true << "docs";
        QTest::newRow("no, page 1 shown") << snap << false << false << "~VPG1" << false << "prog";
        // Not asked is not refused: the next maximum asks.
        QTest::newRow("a log's question up") << "log" << false << false << "" << true << "docs";
    }
    void maximaUnderOneQuestion()
    {
        QFETCH(QString, box);
        QFETCH(bool, answer);
        QFETCH(bool, byThePump);
        QFETCH(QString, after);
        QFETCH(bool, asksAgain);
        QFETCH(QString, file);
        Fixture t;
        // The start-up's deferred tick, which puts its own text in the buffer, runs first.
        t.app().mainWindow().Timer5->stop();
        t.app().mainWindow().Timer5_Timer();
        // "../snapx" given on page 1 lies in the program folder; on page 0 it lies outside.
        t.run(u"!APDT OFF\r!SECR ON\r!FORM OFF\r~VPG1\r!NAMS ../snapx\r~VPG0\r"
              "!ASNP ON\r!PLOT ON\r!MAXP\r!PNTS 2\r"_qs);
        QVERIFY(t.messageBoxes.isEmpty());
        const QString outside = t.docPath() + u"../snapx.jpg"_qs;
        const QString inside = t.programDir() + u"snapx.jpg"_qs;
        const QString question = u"A file outside the macro directory is being access for change.\r\n"_qs + outside
                                 + u"\r\nAllow access?"_qs;
        QStringList asked;
        QImage atQuestion;
        QStringList loggedUnderTheBox;
        bool taken = true;
        t->dialogs().setYesNoAnswerer([&](const QString& text, const QString&) {
            asked << text;
            if (asked.size() > 1)
                return true;
            atQuestion = t.plot().PicData->image();
            // Ten lines, each filling the plot: ten maxima.
            t.queue(u"1,2\r"_qs.repeated(10) + u"' end\r"_qs);
            if (byThePump) {
                taken = t.pumpTakesLines();
            } else {
                t.drain();
            }
            // By the answer the page shows something else.
            QImage other(atQuestion.size(), QImage::Format_RGB32);
            other.fill(qRgb(255, 0, 255));
            t.plot().PicData->setPicture(other);
            loggedUnderTheBox = t.logLines();
            return answer;
        });
        const bool snapshotAsks = box == u"snapshot"_qs;
        t.run((snapshotAsks ? u"1,2\r' end\r"_qs : u"!NAMM C:\\m.txt\r' end\r"_qs));
        QVERIFY2(taken, "the lines sent while the question was up were not taken within 30 s");
        const QString logQuestion = u"A file outside the macro directory is being access for change.\r\n"_qs
                                    + t.driveRoot() + u"m.txt\r\nAllow access?"_qs;
        QCOMPARE(asked, QStringList{snapshotAsks ? question : logQuestion});
        const QString told = u"Refused unasked while the Security Request box was up: 10"_qs;
        QVERIFY(!loggedUnderTheBox.contains(told));
        QCOMPARE(t.logLines().count(told), 1);
        QCOMPARE(t.errorLogEntries(u"frmmain.CheckKill"_qs), QStringList{told});
        QCOMPARE(QFileInfo::exists(outside), answer && snapshotAsks);
        if (answer && snapshotAsks) {
            // The maximum's picture, not the page as it is at the answer.
            const QImage written(outside, "JPEG");
            QCOMPARE(written.size(), atQuestion.size());
            int alike = 0;
            int looked = 0;
            for (int y = 5; y < written.height(); y += written.height() / 10)
                for (int x = 5; x < written.width(); x += written.width() / 10, ++looked)
                    alike += near(written.pixel(x, y), atQuestion.pixel(x, y)) ? 1 : 0;
            QVERIFY2(alike * 10 >= looked * 9, qPrintable(u"%1 of %2"_qs.arg(alike).arg(looked)));
            QVERIFY(!near(written.pixel(written.width() / 2, written.height() / 2), qRgb(255, 0, 255)));
            QFile::remove(outside);
        }

        if (after == u"type"_qs) {
            QLineEdit* edit = t.opt().txtAutoSnap;
            edit->selectAll();
            QTest::keyClicks(edit, u"../snapx"_qs);
            QCOMPARE(edit->text(), u"../snapx"_qs);
        } else if (after == u"menu"_qs) {
            t.app().mainWindow().menuItem(u"mnuSnapshot"_qs)->trigger();
        } else if (after == u"player"_qs) {
            t.app().playerWindow().form().cmdSnapShot->click();
        } else if (!after.isEmpty()) {
            t.run(after + u"\r"_qs);
        }
        if (after != u"menu"_qs && after != u"player"_qs)
            t.run(u"1,2\r1,2\r' end\r"_qs);  // two maxima
        QCOMPARE(asked.size(), asksAgain ? 2 : 1);
        if (asksAgain)
            QCOMPARE(asked.last(), question);
        QCOMPARE(QFileInfo::exists(outside), file == u"docs"_qs);
        QCOMPARE(QFileInfo::exists(inside), file == u"prog"_qs);
        // Told once, for the maxima under the box only.
        QCOMPARE(t.logLines().filter(u"Refused unasked"_qs), QStringList{told});
    }

    // --- The whole window chosen from the menu.

    // A capture chosen from the File menu shows the window as it is once the menu has gone:
    // the picture the same command takes by another road ("!SNAP", the item's key), with the
    // menu's title no longer lit and the status bar painted once. The menu is opened and its
    // item clicked as a user does.
    void wholeWindowFromTheMenu_data()
    {
        QTest::addColumn<QString>("item");
        QTest::newRow("Take Snapshot") << "mnuSnapshot";
        QTest::newRow("Snapshop to Clipboard") << "mnuClipboard";
        QTest::newRow("Print...") << "mnuFilePrint";
    }
    void wholeWindowFromTheMenu()
    {
        QFETCH(QString, item);
        Fixture t;
        t.appendDateTime(false);
        t.app().printing().printer().setOutputFileName(t.root() + u"/out.pdf"_qs);
        MainWindow& w = t.app().mainWindow();
        t.run(u"!SHOW\r!MENU ON\r!SBAR ON\r"_qs);
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        t.settleLayout();  // the first showing's delayed layout, not between the two captures
        t.check(u"mnuForm"_qs);
        QAction* command = w.menuItem(item);
        const bool snapshot = item == u"mnuSnapshot"_qs;
        // The other road twice: the second capture shows the status text the command leaves.
        QImage other;
        for (int i = 0; i < 2; ++i) {
            QTest::qWait(20);
            if (snapshot)
                t.run(u"!SNAP other\r"_qs);
            else
                command->trigger();
            other = t.snaps().pictest.convertToFormat(QImage::Format_RGB32);
        }
        QVERIFY(!other.isNull());
        QTest::qWait(20);

        QMenu* file = nullptr;
        for (QObject* o : command->associatedObjects())
            if (auto* m = qobject_cast<QMenu*>(o))
                file = m;
        QVERIFY(file);
        QMenuBar* bar = w.menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file->menuAction()).center());
        QVERIFY(QTest::qWaitForWindowExposed(file));
        QTest::qWait(20);  // the menu and the lit title painted
        t.snaps().pictest = QImage();
        QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(command).center());
        QVERIFY(!file->isVisible());
        const QImage fromMenu = t.snaps().pictest.convertToFormat(QImage::Format_RGB32);
        QCOMPARE(fromMenu.size(), other.size());
        int differ = 0;
        QRect where;
        for (int y = 0; y < other.height(); ++y)
            for (int x = 0; x < other.width(); ++x)
                if (fromMenu.pixel(x, y) != other.pixel(x, y)) {
                    ++differ;
                    where |= QRect(x, y, 1, 1);
                }
        QVERIFY2(differ == 0, qPrintable(u"%1 pixels differ within %2,%3 %4x%5"_qs.arg(differ).arg(where.x()).arg(where.y()).arg(where.width()).arg(where.height())));
        if (snapshot) {
            // The files written: the same picture.
            const QImage a(t.docPath() + u"ASave.jpg"_qs);
            const QImage b(t.docPath() + u"other.jpg"_qs);
            QVERIFY(!a.isNull());
            QCOMPARE(a, b);
        }
    }

    // --- Clipboard copies.

    void clipboardTakesPage0OrTheWindow_data()
    {
        QTest::addColumn<bool>("wholeWindow");
        QTest::addColumn<QString>("report");
        QTest::newRow("page") << false << u"02:15:37:Plot image placed on clipboard"_qs;
        QTest::newRow("window") << true << u"02:15:37:Form image placed on clipboard"_qs;
    }
    void clipboardTakesPage0OrTheWindow()
    {
        QFETCH(bool, wholeWindow);
        QFETCH(QString, report);
        Fixture t;
        // Page 1 is the visible one; the copy still takes page 0.
        t.check(u"mnuView0"_qs, false);
        t.check(u"mnuView1"_qs, true);
        t.plot().PicData2->show();
        t.check(u"mnuForm"_qs, wholeWindow);
        QGuiApplication::clipboard()->setText(u"earlier"_qs);
        t.app().mainWindow().menuItem(u"mnuClipboard"_qs)->trigger();
        QCOMPARE(t.status(), report);
        const QImage held = QGuiApplication::clipboard()->image();
        QVERIFY(!held.isNull());
        QVERIFY(QGuiApplication::clipboard()->text().isEmpty());
        if (wholeWindow) {
            QCOMPARE(held.size(), t.app().mainWindow().grab().size());
        } else {
            QCOMPARE(held.size(), t.plot().PicData->image().size());
            QVERIFY(near(held.pixel(5, 5), qRgb(255, 0, 0), 0));
        }
    }

    void failedClipboardCopyReportsAndGoesOn()
    {
        Fixture t;
        t.plot().PicData->resize(0, 0);
        QVERIFY(t.plot().PicData->image().isNull());
        t.app().fileHelpCommands().mnuClipboard_Click();
        QCOMPARE(t.status(), u"02:15:37:Snapshot Error"_qs);
        QCOMPARE(t.logLines().value(t.logLines().size() - 1), u"Invalid picture"_qs);
        QVERIFY(QGuiApplication::clipboard()->image().isNull());
    }
};

QTEST_MAIN(TstSnapshots)
#include "tst_snapshots.moc"
