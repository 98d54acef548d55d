// Stored-data playback (PlayData), the player window (browser, previews, placement, lifetime)
// and its step loop, driven by its controls and by the player instructions.

#include "TestApp.h"
#include "app/MainWindow.h"
#include "core/TextNum.h"
#include "core/Twips.h"
#include "files/Player.h"
#include "ui/PlayerWindow.h"
#include "files/PlotFiles.h"
#include "interpreter/Interpreter.h"
#include "ui/options/OptionsDialog.h"
#include "plot/Plot.h"
#include "platform/Sound.h"
#include "plot/Redraw.h"
#include "ui/Dialogs.h"
#include "ui/Toolbar.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTimer>
#include <QtTest>
#include <cmath>

using namespace tw;

namespace {

struct Fixture : tw::test::TestApp {
    explicit Fixture(const std::function<void(TestApp&)>& prepare = {}) : TestApp(prepare)
    {
        // The main window's delayed first layout sizes the pages and redraws them: it runs at once,
        // not from its timer in the middle of a playback that pumps events.
        settleLayout();
        Plot& p = plot();
        p.PicData->resize(600, 400);
        p.PicData2->resize(600, 400);
        check(QStringLiteral("mnuPlotData"));
        check(QStringLiteral("mnuGrid"));
        for (const char* item : {"mnuAnalog", "mnuDigital"})
            check(QLatin1String(item));
        check(u"mnuValues"_qs, false);  // no scale labels in the trace's colour
        p.colors.AnalogColor = rgbRef(0, 0, 0);
        p.colors.DigitalColor = rgbRef(0, 0, 255);
        p.colors.AnalogLineWidth = 3;
        p.colors.DigitalLineWidth = 3;
        // The clock moves on 50 ms at every reading: the player's 0.2 s pauses pass quickly.
        app().clock().setSource([this] {
            m_now = m_now.addMSecs(50);
            return m_now;
        });
        app().dialogs().setOpener([this](const QString& path) { opened << path; });
    }
    Plot& plot() { return app().plot(); }
    PictureBox& page() { return *plot().PicData; }
    Player& player() { return app().player(); }
    PlayerWindow& form() { return app().playerWindow().form(); }
    PlotDataBuffer& data() { return plot().data; }
    void store(double time, const QString& text, const QString& stamp = {}, int tag = 0)
    {
        PlotDataBuffer& d = data();
        const size_t k = size_t(d.DatPointer);
        d.ptText[k] = text;
        d.ptTime[k] = time;
        d.ptTag[k] = tag;
        d.ptStamp[k] = stamp;
        d.ptFlag[k] = text.startsWith(u'^') ? u"R"_qs : u"A"_qs + numText(tag);
        ++d.DatPointer;
    }
    // n analog points 10 units apart in time, all of the value 100.
    void fill(int n)
    {
        for (int k = 0; k < n; ++k)
            store(k, u"100"_qs);
    }
    qint64 at(double x, double y)
    {
        return page().pixel(int(std::lround(page().toPixelX(x))), int(std::lround(page().toPixelY(y))));
    }
    qint64 atValue(double x, double v) { return at(x, plot().scale.AnalogMax + plot().scale.AnalogMin - v); }
    QDateTime m_now = QDateTime(QDate(2024, 3, 7), QTime(10, 0, 0));
    QStringList opened;
};

// Records every position the slider takes while it plays.
struct Positions {
    explicit Positions(PlayerWindow& w)
    {
        QObject::connect(w.hscdatapos, &QSlider::valueChanged, w.hscdatapos, [this](int v) { seen << v; });
    }
    QList<int> seen;
};

QList<int> range(int from, int to)
{
    QList<int> out;
    for (int i = from; i <= to; ++i)
        out << i;
    return out;
}

}  // namespace

class TstPlayer : public QObject {
    Q_OBJECT
private slots:
    // ------------------------------------------------------------------ PlayData

    // Each call goes on from the last position; going back, or a position below 1, starts
    // again from the first point after clearing; a move without drawing leaves points undrawn.
    void playDataPositions_data()
    {
        QTest::addColumn<QList<int>>("before");  // earlier calls: position, noPlot pairs
        QTest::addColumn<int>("pos");
        QTest::addColumn<int>("noPlot");
        QTest::addColumn<QList<int>>("drawn");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("first call, 0") << QList<int>{} << 0 << 0 << QList<int>{0} << true;
        QTest::newRow("8 after 0 starts fresh") << QList<int>{0, 0} << 8 << 0 << range(0, 8) << true;
        QTest::newRow("going on from 8") << QList<int>{8, 0} << 16 << 0 << range(8, 16) << false;
        QTest::newRow("50 after 80 clears") << QList<int>{80, 0} << 50 << 0 << range(0, 50) << true;
        QTest::newRow("a move draws nothing") << QList<int>{10, 0} << 40 << -1 << QList<int>{} << false;
        QTest::newRow("48 after a move to 40") << QList<int>{10, 0, 40, -1} << 48 << 0 << range(40, 48) << false;
        QTest::newRow("a move back clears only") << QList<int>{30, 0} << 12 << -1 << QList<int>{} << true;
        QTest::newRow("other noPlot draws nothing") << QList<int>{10, 0} << 20 << 1 << QList<int>{} << false;
    }
    void playDataPositions()
    {
        QFETCH(QList<int>, before);
        QFETCH(int, pos);
        QFETCH(int, noPlot);
        QFETCH(QList<int>, drawn);
        QFETCH(bool, cleared);
        Fixture t;
        for (int k = 0; k < 100; ++k)
            t.store(k, u"^LINE "_qs + numText(k));
        QList<int> seen;
        t.plot().hooks.DrawData = [&](const QString& prefix, const QString& line, int index, int flag) {
            if (prefix == u"^"_qs && flag == 0 && line == u"^LINE "_qs + numText(index))
                seen << index;
            return line;
        };
        for (int k = 0; k + 1 < before.size(); k += 2)
            t->mainWindow().PlayData(before[k], before[k + 1]);
        seen.clear();
        t.page().pset(5, 5, 0x00FF00);  // a mark that only a clear removes
        t->mainWindow().PlayData(pos, noPlot);
        QCOMPARE(seen, drawn);
        QCOMPARE(t.page().point(5, 5) != 0x00FF00, cleared);
        QCOMPARE(t.player().playback.lastPos, std::optional<int>(pos));
    }

    // The position read-out: the stamp after its first comma, the time as stored, the point
    // number with a blank before it and the count of stored points.
    void positionReadout_data()
    {
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<double>("time");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain stamp") << "10:15:02" << 4.5 << 8 << 120 << "10:15:02 (4.5)- 9 of 120";
        QTest::newRow("date, comma, time") << "03/07/24,10:15:02" << 0.0 << 0 << 10 << "10:15:02 (0)- 1 of 10";
        QTest::newRow("two commas") << "a,b,c" << 2.25 << 1 << 5 << "b,c (2.25)- 2 of 5";
    }
    void positionReadout()
    {
        QFETCH(QString, stamp);
        QFETCH(double, time);
        QFETCH(int, index);
        QFETCH(int, count);
        QFETCH(QString, text);
        Fixture t;
        for (int k = 0; k < count; ++k)
            t.store(k == index ? time : k, u"XYZ"_qs, k == index ? stamp : QString());
        PlayerWindow& w = t.form();
        t->mainWindow().PlayData(index, 0);
        QCOMPARE(w.txtPoint->text(), text);
        QCOMPARE(w.txtData->text(), u"XYZ"_qs);
    }

    // On a linear scale a value beyond the axis is drawn on its edge; a point at TimeMin is not
    // drawn but becomes the previous point.
    void linearScaleEdges()
    {
        Fixture t;
        Plot& p = t.plot();
        p.scale.TimeMin = 10;
        p.scale.TimeMax = 100;
        t.store(10, u"50"_qs);   // at TimeMin: not drawn, the start of the next segment
        t.store(30, u"400"_qs);  // above AnalogMax: at the top edge
        t.store(50, u"400"_qs);
        t.store(100, u"400"_qs);  // at TimeMax: not drawn
        t->mainWindow().PlayData(3, 0);
        QCOMPARE(t.atValue(40, 250), qint64(0));
        QCOMPARE(t.atValue(20, 150), qint64(0));  // the segment from (10, 50) to (30, 250)
        QVERIFY(t.atValue(75, 250) != qint64(0));
    }

    // Playback draws what the redraw draws (analog, digital, the clamps and the time window),
    // except that it does not filter by channel.
    void drawsWhatTheRedrawDraws_data()
    {
        QTest::addColumn<bool>("logY");
        QTest::addColumn<bool>("square");
        QTest::newRow("linear, square") << false << true;
        QTest::newRow("linear, slanted") << false << false;
        QTest::newRow("logarithmic") << true << true;
    }
    void drawsWhatTheRedrawDraws()
    {
        QFETCH(bool, logY);
        QFETCH(bool, square);
        Fixture t;
        Plot& p = t.plot();
        t.check(u"mnuSquareDig"_qs, square);
        if (logY) {
            t.check(u"mnuLogY"_qs);
            p.scale.AnalogMin = 1;
            p.scale.AnalogMax = 1000;
        }
        p.scale.TimeMin = 10;
        const QStringList texts = {u"20"_qs, u"%1"_qs, u"120"_qs, u"%101"_qs, u"900"_qs, u"%3"_qs, u"5"_qs, u"0.5"_qs};
        for (int k = 0; k < texts.size(); ++k)
            t.store(5 + 15 * k, texts[k]);
        p.live.PrevDigitalBits.clear();
        p.redraw();
        const QImage redrawn = t.page().image();
        p.live.PrevDigitalBits.clear();
        t->mainWindow().PlayData(int(texts.size()) - 1, 0);
        QCOMPARE(t.page().image(), redrawn);
        QCOMPARE(p.live.PrevDigitalBits, u"3"_qs);
    }

    // A hidden channel is replayed all the same.
    void noChannelFilter()
    {
        Fixture t;
        t.plot().ChannelVisible[2] = false;
        t.store(20, u"110"_qs, {}, 2);
        t.store(40, u"110"_qs, {}, 2);
        t->mainWindow().PlayData(1, 0);
        QCOMPARE(t.atValue(30, 110), qint64(0));
    }

    // Every call hands its last analog point over to the live trace.
    void handsOverToTheLiveTrace()
    {
        Fixture t;
        Plot& p = t.plot();
        t.store(20, u"100"_qs);
        t.store(40, u"150"_qs);
        p.live.redrawDepth = 3;
        p.live.handoverPending = false;
        t->mainWindow().PlayData(1, 0);
        QVERIFY(p.live.handoverPending);
        QCOMPARE(p.live.handoverX, 40.0);
        QCOMPARE(p.live.handoverY, 100.0);  // 250 + 0 - 150
        QCOMPARE(p.live.redrawDepth, 0);
    }

    // A failing statement is logged under the replay's name and the replay goes on.
    void failuresAreTrappedAndTheReplayGoesOn()
    {
        Fixture t;
        Plot& p = t.plot();
        p.colors.AnalogLineWidth = 1e12;  // no pen is that wide
        t.store(20, u"10"_qs);
        t.store(40, u"^LINE"_qs, u"x,last"_qs);
        PlayerWindow& w = t.form();
        t->mainWindow().PlayData(1, 0);
        QVERIFY(t.errorLogLines(u"frmmain.PlayData"_qs) > 0);
        QCOMPARE(t.errorLogLines(u"frmmain.Redraw"_qs), 0);
        QCOMPARE(w.txtPoint->text(), u"last (40)- 2 of 2"_qs);
        QCOMPARE(t.player().playback.lastPos, std::optional<int>(1));
    }

    // ------------------------------------------------------------------ the window

    void loadPlacement_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("top");
        QTest::addColumn<bool>("leftBack");
        QTest::addColumn<bool>("topBack");
        QTest::newRow("defaults") << QString() << QString() << false << false;
        QTest::newRow("beyond the right edge") << "99990" << "1545" << true << false;
        QTest::newRow("below the bottom") << "840" << "99990" << false << true;
    }
    void loadPlacement()
    {
        QFETCH(QString, left);
        QFETCH(QString, top);
        QFETCH(bool, leftBack);
        QFETCH(bool, topBack);
        Fixture t([&](tw::test::TestApp& a) {
            if (!left.isEmpty()) {
                a.seedSettings().set(u"Settings"_qs, u"PlayerLeft"_qs, left);
                a.seedSettings().set(u"Settings"_qs, u"PlayerTop"_qs, top);
            }
        });
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        PlayerWindow& w = t.form();
        QVERIFY(t->state().playerOpen);
        QVERIFY(!w.isVisible());
        QCOMPARE(pixelsToTwips(w.width()), 3045.0);
        QCOMPARE(w.height(), twipsToPixels(6645));
        QCOMPARE(w.dirPath(), QDir::cleanPath(t.programDir() + u"Data"_qs));
        // Shown, a window placed beyond an edge lies along it, wholly on the screen, its frame
        // included.
        w.show();
        QCoreApplication::processEvents();
        const QRect frame = w.frameGeometry();
        QCOMPARE(frame.x(), leftBack ? screen.right() + 1 - frame.width() : twipsToPixels(840));
        QCOMPARE(frame.y(), topBack ? screen.bottom() + 1 - frame.height() : twipsToPixels(1545));
    }

    // No stored point: the point count becomes 1, the slider's maximum.
    void loadWithoutPoints()
    {
        Fixture t;
        PlayerWindow& w = t.form();
        QCOMPARE(t.data().DatPointer, 1);
        QCOMPARE(w.hscdatapos->maximum(), 1);
        QCOMPARE(w.hscdatapos->value(), 0);
        QCOMPARE(w.hscspeed->value(), 0);
        QCOMPARE(w.cmdPlay->text(), u"Play"_qs);
    }

    void unloadSavesPlacementAndRedraws()
    {
        Fixture t;
        t.store(20, u"110"_qs);
        t.store(40, u"110"_qs);
        QPointer<PlayerWindow> w = &t.form();
        w->move(twipsToPixels(1500), twipsToPixels(3000));
        t.page().cls();
        t.player().unload();
        QVERIFY(!t->state().playerOpen);
        QVERIFY(!t.app().playerWindow().loaded());
        QCOMPARE(t->settings().get(u"Settings"_qs, u"PlayerLeft"_qs), u"1500"_qs);
        QCOMPARE(t->settings().get(u"Settings"_qs, u"PlayerTop"_qs), u"3000"_qs);
        QCOMPARE(t->settings().get(u"Settings"_qs, u"PlayerWidth2"_qs), u"3045"_qs);
        QCOMPARE(t.atValue(30, 110), qint64(0));  // the whole plot is redrawn
        QTRY_VERIFY(!w);
    }

    void resizeRules()
    {
        Fixture t;
        PlayerWindow& w = t.form();
        w.resize(twipsToPixels(4200), twipsToPixels(7200));
        w.Form_Resize();
        for (QWidget* c : {static_cast<QWidget*>(w.txtPoint), static_cast<QWidget*>(w.txtData),
                           static_cast<QWidget*>(w.Dir1), static_cast<QWidget*>(w.File1)})
            QCOMPARE(c->width(), twipsToPixels(4000));
        QCOMPARE(w.File1->height(), twipsToPixels(2000));
        QCOMPARE(w.hscdatapos->width(), twipsToPixels(3800));
        QCOMPARE(w.hscspeed->width(), twipsToPixels(3800));
        // Too small: the list keeps its height and the failure is logged.
        w.resize(twipsToPixels(4200), twipsToPixels(3000));
        w.Form_Resize();
        QCOMPARE(w.File1->height(), twipsToPixels(2000));
        QVERIFY(t.errorLogLines(u"frmplayer form_resize  "_qs) > 0);
    }

    // "Macro" goes to the current macro file's folder, or to the program's Macro folder when
    // that folder is gone; "Media" and "Data" to theirs.
    void folderButtons()
    {
        Fixture t;
        PlayerWindow& w = t.form();
        QDir(t.programDir()).mkpath(u"Macro/wizards"_qs);
        t->mainWindow().CommonDialog2.FileName = t.programDir() + u"Macro/wizards/random.twm"_qs;
        w.Command1_Click();
        QCOMPARE(w.dirPath(), QDir::cleanPath(t.programDir() + u"Macro/wizards"_qs));
        QCOMPARE(w.filePath(), w.dirPath());
        t->mainWindow().CommonDialog2.FileName = t.programDir() + u"gone/x.twm"_qs;
        w.Command1_Click();
        QCOMPARE(w.dirPath(), QDir::cleanPath(t.programDir() + u"Macro"_qs));
        QCOMPARE(t.errorLogLines(u"frmplayer command1  "_qs), 0);
        w.Command2_Click();
        QCOMPARE(w.dirPath(), QDir::cleanPath(t.programDir() + u"Media"_qs));
        w.Command3_Click();
        QCOMPARE(w.dirPath(), QDir::cleanPath(t.programDir() + u"Data"_qs));
        // A folder that cannot be listed leaves the lists where they were.
        QVERIFY_THROWS_EXCEPTION(std::exception, w.setDirPath(t.programDir() + u"none"_qs));
        QCOMPARE(w.dirPath(), QDir::cleanPath(t.programDir() + u"Data"_qs));
    }

    // The drive list holds the mounted volumes; a folder double-clicked in Dir1 becomes the
    // browsed folder and File1 lists its files.
    void driveAndFolderLists()
    {
        Fixture t;
        QDir(t.programDir()).mkpath(u"Data/runs"_qs);
        QFile f(t.programDir() + u"Data/runs/a.plt"_qs);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        PlayerWindow& w = t.form();
        const QList<QListWidgetItem*> runs = w.Dir1->findItems(u"runs"_qs, Qt::MatchExactly);
        QCOMPARE(runs.size(), 1);
        QVERIFY(!w.Dir1->findItems(u".."_qs, Qt::MatchExactly).isEmpty());
        emit w.Dir1->itemActivated(runs.constFirst());
        QCOMPARE(w.dirPath(), QDir::cleanPath(t.programDir() + u"Data/runs"_qs));
        QCOMPARE(w.File1->count(), 1);
        QCOMPARE(w.File1->item(0)->text(), u"a.plt"_qs);
        // A drive that is not ready leaves the lists where they were.
        w.Drive1->addItem(t.programDir() + u"no-such-volume"_qs);
        w.Drive1->setCurrentIndex(w.Drive1->count() - 1);
        w.Drive1_Change();
        QCOMPARE(t.errorLogLines(u"frmplayer Drive1_change  "_qs), 1);
        QCOMPARE(w.dirPath(), QDir::cleanPath(t.programDir() + u"Data/runs"_qs));
        QVERIFY(w.Drive1->count() > 1);
        w.Drive1->setCurrentIndex(0);
        w.Drive1_Change();
        QCOMPARE(w.dirPath(), QDir::cleanPath(w.Drive1->itemText(0)));
    }

    // A click on a picture shows it in the main window's picture view; the read-out is its
    // path relative to the media folder. Only the last three characters of the name count.
    void pictureClick_data()
    {
        QTest::addColumn<QString>("folder");  // under the program folder
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("readout");  // empty: the click does nothing
        QTest::newRow("media folder") << "Media" << "a.bmp" << "\\a.bmp";
        QTest::newRow("sub-folder") << "Media/sub" << "b.JPG" << "\\sub\\b.JPG";
        QTest::newRow("gif") << "Media" << "c.gif" << "\\c.gif";
        QTest::newRow("four-letter extension") << "Media" << "d.jpeg" << "";
        QTest::newRow("not a picture") << "Media" << "e.plt" << "";
    }
    void pictureClick()
    {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QFETCH(QString, readout);
        Fixture t;
        QDir(t.programDir()).mkpath(folder);
        QImage img(4, 4, QImage::Format_RGB32);
        img.fill(Qt::red);
        const QString path = t.programDir() + folder + u'/' + name;
        const char* fmt = name.endsWith(u"gif"_qs) ? "PNG" : name.toLower().endsWith(u"bmp"_qs) ? "BMP" : "PNG";
        // A GIF or JPG name holding PNG data still loads: the content decides the format.
        QVERIFY(img.save(path, fmt));
        PlayerWindow& w = t.form();
        w.setDirPath(t.programDir() + folder);
        QVERIFY(w.selectFile(name));
        MainWindow& mw = t->mainWindow();
        mw.PicImage->resize(40, 40);
        w.File1_Click();
        if (readout.isEmpty()) {
            QCOMPARE(w.txtData->text(), QString());
            QVERIFY(mw.PicImage->isHidden());
            QCOMPARE(w.Label3->text(), u"Showing Plot"_qs);
            return;
        }
        QCOMPARE(w.txtData->text(), readout);
        QVERIFY(!mw.PicImage->isHidden());
        QVERIFY(t.plot().PicData->isHidden());
        QVERIFY(mw.PicBack->isHidden());
        QCOMPARE(w.Label3->text(), u"Showing Pic"_qs);
        QCOMPARE(mw.PicImage->pixel(35, 35), qint64(rgbRef(255, 0, 0)));  // stretched
        QVERIFY(t.messageBoxes.isEmpty());
        // Any plot action brings the plot back.
        w.optPage_Click();
        QVERIFY(mw.PicImage->isHidden());
        QVERIFY(!t.plot().PicData->isHidden());
        QVERIFY(!mw.PicBack->isHidden());
        QCOMPARE(w.Label3->text(), u"Showing Plot"_qs);
    }

    void pictureActualSizeAndFailure()
    {
        Fixture t;
        QImage img(4, 4, QImage::Format_RGB32);
        img.fill(Qt::red);
        QVERIFY(img.save(t.programDir() + u"Media/a.bmp"_qs, "BMP"));
        QFile bad(t.programDir() + u"Media/bad.jpg"_qs);
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a picture");
        bad.close();
        PlayerWindow& w = t.form();
        MainWindow& mw = t->mainWindow();
        mw.PicImage->resize(40, 40);
        w.Command2_Click();
        w.chkStretch->setChecked(true);
        QVERIFY(w.selectFile(u"a.bmp"_qs));
        w.File1_Click();
        QCOMPARE(mw.PicImage->pixel(2, 2), qint64(rgbRef(255, 0, 0)));
        QVERIFY(mw.PicImage->pixel(35, 35) != qint64(rgbRef(255, 0, 0)));
        QVERIFY(w.selectFile(u"bad.jpg"_qs));
        w.File1_Click();
        QCOMPARE(t.messageBoxes, QStringList{u"An error occurred loading the file"_qs});
    }

    // A double click opens a plot file and puts the position at its end, plays a sound file or
    // opens a text file in the text editor; other files do nothing.
    void doubleClicks()
    {
        Fixture t;
        t.app().start();
        for (int k = 0; k < 20; ++k)
            t.store(k, u"100"_qs);
        t->plotFiles().SavePlot(t.programDir() + u"Data/run.plt"_qs);
        t.data().reset(100);
        PlayerWindow& w = t.form();
        for (const char* name : {"Data/notes.txt", "Data/beep.wav", "Data/macro.twm"}) {
            QFile f(t.programDir() + QLatin1String(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        w.Command3_Click();
        w.Timer1->setInterval(250);
        QVERIFY(w.selectFile(u"run.plt"_qs));
        w.File1_DblClick();
        QCOMPARE(t.data().DatPointer, 20);
        QCOMPARE(w.hscdatapos->maximum(), 20);
        QCOMPARE(w.hscdatapos->value(), 20);
        QCOMPARE(w.hscspeed->value(), 250);
        QCOMPARE(t->mainWindow().CommonDialog1.FileName, t.programDir() + u"Data/run.plt"_qs);
        // Play with Loop off ends at once: the position stands at the end.
        Positions pos(w);
        w.cmdPlay_Click();
        QCOMPARE(w.cmdPlay->text(), u"Play"_qs);
        QVERIFY(pos.seen.isEmpty());

        QVERIFY(w.selectFile(u"notes.txt"_qs));
        w.File1_DblClick();
        QCOMPARE(t.editorLaunches, QStringList{t.programDir() + u"Data/notes.txt"_qs});
        QVERIFY(w.selectFile(u"beep.wav"_qs));
        w.File1_DblClick();
        QCOMPARE(w.txtData->text(), QDir::cleanPath(t.programDir() + u"Data"_qs).replace(u'/', u'\\') + u"\\beep.wav"_qs);
        QCOMPARE(t->sound().requests().last(), t.programDir() + u"Data/beep.wav|interrupt"_qs);
        QVERIFY(w.selectFile(u"macro.twm"_qs));
        w.File1_DblClick();
        QCOMPARE(t.editorLaunches.size(), 1);
        QVERIFY(t.opened.isEmpty());
        QVERIFY(t.messageBoxes.isEmpty());
    }

    void openPlotButton()
    {
        Fixture t;
        t.app().start();
        for (int k = 0; k < 12; ++k)
            t.store(k, u"100"_qs);
        t->plotFiles().SavePlot(t.programDir() + u"Data/p.plt"_qs);
        t.data().reset(100);
        PlayerWindow& w = t.form();
        QString answer;
        t->dialogs().setFileChooser([&](bool, const QString&) { return answer; });
        w.cmdOpen_Click();  // cancelled
        QCOMPARE(t.data().DatPointer, 1);
        answer = t.programDir() + u"Data/p.plt"_qs;
        w.cmdOpen_Click();
        QCOMPARE(t.data().DatPointer, 12);
        QCOMPARE(w.hscdatapos->maximum(), 1);  // the slider is not set up here
        answer = t.programDir() + u"Data/none.plt"_qs;
        w.cmdOpen_Click();
        QCOMPARE(t.messageBoxes, QStringList{u"An unspecified error occured."_qs});
    }

    void snapshotButtonWaitsForTheWriter()
    {
        Fixture t;
        t.plot().hooks.snapshot = nullptr;  // no snapshot writer
        QVERIFY(!t.form().cmdSnapShot->isEnabled());
        t.player().unload();
        QStringList taken;
        // The user's own snapshot, not the maximum's.
        t.plot().hooks.snapshot = [&](const QString& name, bool atMaximum) {
            taken << name + (atMaximum ? u" at the maximum"_qs : QString());
        };
        t->options().txtAutoSnap->setText(u"auto"_qs);
        PlayerWindow& w = t.form();
        QVERIFY(w.cmdSnapShot->isEnabled());
        w.cmdSnapShot->click();
        QCOMPARE(taken, QStringList{u"auto"_qs});
    }

    void pageOptions()
    {
        Fixture t;
        PlayerWindow& w = t.form();
        MainWindow& mw = t->mainWindow();
        w.optPage1_Click();
        QVERIFY(mw.isChecked(u"mnuView1"_qs));
        QVERIFY(!mw.isChecked(u"mnuView0"_qs));
        QVERIFY(!t.plot().PicData2->isHidden());
        QVERIFY(t.plot().PicData->isHidden());
        w.optPage_Click();
        QVERIFY(mw.isChecked(u"mnuView0"_qs));
        QVERIFY(!t.plot().PicData->isHidden());
        QVERIFY(t.plot().PicData2->isHidden());
        // Split screen: "View Page 1" changes nothing.
        t.check(u"mnuSplitScreenV"_qs);
        w.optPage1_Click();
        QVERIFY(mw.isChecked(u"mnuView0"_qs));
        QVERIFY(t.plot().PicData2->isHidden());
    }

    // "&Data Player" and the toolbar's button open the player afresh, shown.
    void dataPlayerOpensAfresh()
    {
        Fixture t;
        QPointer<PlayerWindow> first = &t.form();
        first->chkLoop->setChecked(true);
        t->mainWindow().menuItem(u"mnuDatPlayer"_qs)->trigger();
        PlayerWindow* second = t.app().playerWindow().loaded();
        QVERIFY(second && second != first.data());
        QVERIFY(second->isVisible());
        QVERIFY(!second->chkLoop->isChecked());
        QTRY_VERIFY(!first);
        QVERIFY(t->mainWindow().tbToolBar->button(u"Player"_qs)->isEnabled());
        t->mainWindow().tbToolBar->tbToolBar_ButtonClick(t->mainWindow().tbToolBar->button(u"Player"_qs));
        QVERIFY(t.app().playerWindow().loaded() != second);
        QVERIFY(t->state().playerOpen);
    }

    // ------------------------------------------------------------------ playback

    // 20 points from 0: steps to 8, 16 and 20, then idle with the controls back.
    void playToTheEnd()
    {
        Fixture t;
        t.fill(20);
        PlayerWindow& w = t.form();
        Positions pos(w);
        bool disabledWhilePlaying = false;
        QString statusWhilePlaying;
        QObject::connect(w.hscdatapos, &QSlider::valueChanged, &w, [&] {
            disabledWhilePlaying = !w.cmdReset->isEnabled() && !w.hscdatapos->isEnabled() && !w.cmdOpen->isEnabled();
            statusWhilePlaying = t.status();
        });
        w.cmdPlay_Click();
        QCOMPARE(pos.seen, (QList<int>{8, 16, 20}));
        QVERIFY(disabledWhilePlaying);
        QVERIFY(statusWhilePlaying.endsWith(u":Playing Data"_qs));
        QCOMPARE(w.cmdPlay->text(), u"Play"_qs);
        QVERIFY(w.cmdReset->isEnabled() && w.hscdatapos->isEnabled() && w.cmdOpen->isEnabled());
        QCOMPARE(t.status(), QString());
        QVERIFY(!QGuiApplication::overrideCursor());
        QCOMPARE(t.player().playback.lastPos, std::optional<int>(20));
        QCOMPARE(t.atValue(5, 100), qint64(0));
    }

    // With Loop the position returns to 0 and the replay starts again until Pause.
    void loopUntilPause()
    {
        Fixture t;
        t.fill(20);
        PlayerWindow& w = t.form();
        w.chkLoop->setChecked(true);
        Positions pos(w);
        QObject::connect(w.hscdatapos, &QSlider::valueChanged, &w, [&] {
            if (pos.seen.size() == 6)
                w.cmdPlay_Click();  // Pause
        });
        w.cmdPlay_Click();
        QCOMPARE(pos.seen, (QList<int>{8, 16, 20, 0, 8, 16}));
        QCOMPARE(w.cmdPlay->text(), u"Play"_qs);
        QVERIFY(w.hscdatapos->isEnabled());
    }

    // A point's pause ("^PAUS 20") paces the Play after the point: it waits at most the Play's
    // bound, while the window's events are handled, and the Stop (a click on the Play button,
    // which says "Pause") ends it at once. The pause is measured on the test's clock.
    void aPointsPauseInAPlay_data()
    {
        QTest::addColumn<bool>("stop");
        QTest::newRow("waits no longer than the bound") << false;
        QTest::newRow("Stop clicked while it waits") << true;
    }
    void aPointsPauseInAPlay()
    {
        QFETCH(bool, stop);
        Fixture t;
        for (int k = 0; k < 12; ++k)
            t.store(k, k == 3 ? u"^PAUS 20 "_qs : u"100"_qs);
        PlayerWindow& w = t.form();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        Positions pos(w);
        // Measured as the pause measures itself, on a monotonic timer.
        QElapsedTimer real;
        real.start();
        qint64 from = -1, to = -1;
        QObject::connect(w.txtData, &QLineEdit::textChanged, &w, [&](const QString& text) {
            if (text.startsWith(u"^PAUS")) {
                from = real.elapsed();
                if (stop)
                    QTimer::singleShot(0, &w, [&w] { QTest::mouseClick(w.cmdPlay, Qt::LeftButton); });
            } else if (from >= 0 && to < 0) {
                to = real.elapsed();
            }
        });
        w.cmdPlay_Click();
        QVERIFY(from >= 0 && to >= 0);
        const qint64 waited = to - from;
        QCOMPARE(w.cmdPlay->text(), u"Play"_qs);
        if (stop) {
            QVERIFY2(waited < Player::kPlayPauseMostMs / 2, qPrintable(QString::number(waited)));
            QCOMPARE(pos.seen, QList<int>{8});
        } else {
            QVERIFY2(waited >= Player::kPlayPauseMostMs && waited < Player::kPlayPauseMostMs + 4000,
                     qPrintable(QString::number(waited)));
            QCOMPARE(pos.seen, (QList<int>{8, 12}));
        }
    }

    // Reset puts the position back to 0 without drawing; a click on the slider at a smaller
    // position clears the plot and moves there.
    void resetAndSliderClick()
    {
        Fixture t;
        t.fill(40);
        PlayerWindow& w = t.form();
        w.hscdatapos->setValue(30);
        t->mainWindow().PlayData(30, 0);
        w.cmdReset_Click();
        QCOMPARE(w.hscdatapos->value(), 0);
        QCOMPARE(t.player().playback.lastPos, std::optional<int>(0));
        QCOMPARE(t.atValue(20, 100), qint64(0));  // nothing cleared yet
        w.hscdatapos->setValue(12);
        w.hscdatapos_Click();
        QCOMPARE(t.player().playback.lastPos, std::optional<int>(12));
        QVERIFY(t.atValue(5, 100) != qint64(0));  // cleared
        w.hscspeed->setValue(70);
        QCOMPARE(w.Timer1->interval(), 70);
        QVERIFY(!w.Timer1->isActive());
    }

    // Reset starts the replay from the first point whatever plot was replayed before: a plot of
    // 8 points replayed to its end, another opened from the file list (its own scales), Reset,
    // Play: the steps go 8, 16, 20 and the picture is the one a fresh replay of that plot draws,
    // with no segment from the first plot's last point and on the second plot's own grid.
    void resetStartsFromTheFirstPoint()
    {
        // The first plot's points lie near the top of an 80-s time axis, its last at 70 s; the
        // second plot's go between 100 and 60 over a 60-s axis.
        const auto savePlots = [](Fixture& t) {
            Plot& p = t.plot();
            p.scale.TimeMax = 80;
            for (int k = 0; k < 8; ++k)
                t.store(10 * k, u"240"_qs);
            t->plotFiles().SavePlot(t.programDir() + u"Data/first.plt"_qs);
            t.data().reset(100);
            p.scale.TimeMax = 60;
            for (int k = 0; k < 20; ++k)
                t.store(3 * k, k % 2 ? u"60"_qs : u"100"_qs);
            t->plotFiles().SavePlot(t.programDir() + u"Data/second.plt"_qs);
            t.data().reset(100);
        };
        // A plot opened from the file list, Reset, Play; `steps`: the positions the Play took.
        const auto openAndPlay = [](Fixture& t, const QString& name, QList<int>& steps) {
            PlayerWindow& w = t.form();
            w.Command3_Click();
            if (!w.selectFile(name))
                return false;
            w.File1_DblClick();
            w.cmdReset_Click();
            steps.clear();
            const QMetaObject::Connection seen =
                QObject::connect(w.hscdatapos, &QSlider::valueChanged, [&steps](int v) { steps << v; });
            w.cmdPlay_Click();
            QObject::disconnect(seen);
            return w.cmdPlay->text() == u"Play"_qs;
        };
        QList<int> steps;
        QImage fresh;
        {
            Fixture t;
            t.app().start();
            savePlots(t);
            QVERIFY(openAndPlay(t, u"second.plt"_qs, steps));
            QCOMPARE(steps, (QList<int>{8, 16, 20}));
            QCOMPARE(t.data().DatPointer, 20);
            QCOMPARE(t.plot().scale.TimeMax, 60.0);
            fresh = t.page().image();
        }
        Fixture t;
        t.app().start();
        savePlots(t);
        QVERIFY(openAndPlay(t, u"first.plt"_qs, steps));
        QCOMPARE(steps, QList<int>{8});
        QCOMPARE(t.player().playback.lastPos, std::optional<int>(8));
        QVERIFY(openAndPlay(t, u"second.plt"_qs, steps));
        QCOMPARE(steps, (QList<int>{8, 16, 20}));
        QCOMPARE(t.player().playback.lastPos, std::optional<int>(20));
        QCOMPARE(t.atValue(1.5, 80), qint64(0));  // the second plot's first segment
        QVERIFY(t.page().image() == fresh);
    }

    // Loop starts the replay again from the first point at the end of the data, however few
    // points there are: the step after the position went back to 0 clears the plot and replays
    // (a plot of up to 8 points reaches its end in one step, so that step is no step back).
    void loopStartsAgainFromTheFirstPoint_data()
    {
        QTest::addColumn<int>("points");
        QTest::newRow("one step's worth") << 6;
        QTest::newRow("several steps") << 20;
    }
    void loopStartsAgainFromTheFirstPoint()
    {
        QFETCH(int, points);
        Fixture t;
        t.fill(points);
        PlayerWindow& w = t.form();
        w.setLoop(true);
        QList<int> steps;
        bool marked = false;
        bool clearedAgain = false;
        QObject::connect(w.hscdatapos, &QSlider::valueChanged, &w, [&](int v) {
            steps << v;
            if (v == 0) {
                // Back at the start: a mark that only a clear removes.
                t.page().pset(5, 5, 0x00FF00);
                marked = true;
            } else if (marked) {
                // Once this step has drawn (the loop lets events run after it): the mark is gone,
                // and the play is stopped.
                QTimer::singleShot(0, &w, [&] {
                    clearedAgain = t.page().point(5, 5) != 0x00FF00;
                    if (w.cmdPlay->text() == u"Pause"_qs)
                        w.cmdPlay_Click();
                });
                marked = false;
            }
        });
        w.cmdPlay_Click();
        QVERIFY2(steps.count(0) == 1, qPrintable(QString::number(steps.size())));
        QVERIFY(clearedAgain);
        QCOMPARE(t.player().playback.lastPos, std::optional<int>(std::min(8, points)));
    }

    // Only a click moves the replay position: a mouse click on the slider does, a move in code
    // or by a key does not.
    void sliderClickMovesThePosition()
    {
        Fixture t;
        t.fill(40);
        PlayerWindow& w = t.form();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.hscdatapos->setValue(20);
        QTest::keyClick(w.hscdatapos, Qt::Key_Right);
        QCoreApplication::processEvents();
        QCOMPARE(t.player().playback.lastPos, std::nullopt);
        QTest::mouseClick(w.hscdatapos, Qt::LeftButton, {}, QPoint(w.hscdatapos->width() - 2, w.hscdatapos->height() / 2));
        QTRY_VERIFY(t.player().playback.lastPos.has_value());
        QCOMPARE(*t.player().playback.lastPos, w.hscdatapos->value());
        QVERIFY(w.hscdatapos->value() > 21);
    }

    // "!PLAY 0" with the player never opened: loaded hidden, Loop checked, playback from the
    // first point; the instruction returns when the loop ends ("!SPLR" in a nested pass).
    void playInstruction()
    {
        Fixture t;
        t.fill(20);
        QVERIFY(!t.app().playerWindow().loaded());
        QList<int> seen;
        bool hidden = false;
        bool loop = false;
        t.plot().hooks.objGrid = [&] {
            if (PlayerWindow* w = t.app().playerWindow().loaded()) {
                hidden = !w->isVisible();
                loop = w->chkLoop->isChecked();
                seen << w->hscdatapos->value();
                if (seen.size() == 3) {
                    t.queue(u"!SPLR\r"_qs);
                    t.runPass();
                }
            }
        };
        t.queue(u"!PLAY 0\r!MARK\r"_qs);
        t.runPass();
        PlayerWindow* w = t.app().playerWindow().loaded();
        QVERIFY(w);
        QVERIFY(hidden);
        QVERIFY(loop);
        QCOMPARE(w->cmdPlay->text(), u"Play"_qs);
        // Fresh starts: the slider click at 0, the first step, then the replay after the loop.
        QCOMPARE(seen.mid(0, 2), (QList<int>{0, 8}));
        // "!SPLR" leaves the controls disabled until Play, then Pause.
        QVERIFY(!w->cmdReset->isEnabled() && !w->hscdatapos->isEnabled() && !w->cmdOpen->isEnabled());
        t.plot().hooks.objGrid = nullptr;
        w->chkLoop->setChecked(false);
        w->hscdatapos->setValue(w->hscdatapos->maximum());
        w->cmdPlay_Click();  // Play: at the end already, back to idle
        QVERIFY(w->cmdReset->isEnabled() && w->hscdatapos->isEnabled() && w->cmdOpen->isEnabled());
        t.drain();
        QVERIFY(t.unknownKeywordsRun().contains(u"MARK"_qs));
    }

    // "!PPLR" plays on from the position without disabling anything; "!MPLR" moves the
    // position without drawing (the slider holds it within the stored points).
    void playOnAndMove()
    {
        Fixture t;
        t.fill(20);
        t.queue(u"!MPLR 12\r"_qs);
        t.runPass();
        PlayerWindow* w = t.app().playerWindow().loaded();
        QVERIFY(w && !w->isVisible());
        QCOMPARE(w->hscdatapos->value(), 12);
        QCOMPARE(t.player().playback.lastPos, std::optional<int>(12));
        Positions pos(*w);
        t.queue(u"!PPLR\r"_qs);
        t.runPass();
        QCOMPARE(pos.seen, (QList<int>{20}));
        QVERIFY(w->cmdReset->isEnabled());
        QCOMPARE(w->cmdPlay->text(), u"Play"_qs);
        QVERIFY(t.atValue(15, 100) == qint64(0));
        QVERIFY(t.atValue(5, 100) != qint64(0));  // points before 12 stay undrawn
        t.queue(u"!MPLR 500\r!SPLR\r"_qs);
        t.drain();
        QCOMPARE(w->hscdatapos->value(), 20);
        QCOMPARE(t.player().playback.lastPos, std::optional<int>(20));
        QCOMPARE(w->cmdPlay->text(), u"Play"_qs);
    }

    // "!CPLR" during playback: the loop ends at its next test and the window goes afterwards.
    void closeDuringPlayback()
    {
        Fixture t;
        t.fill(40);
        QPointer<PlayerWindow> w = &t.form();
        w->chkLoop->setChecked(true);
        int steps = 0;
        QObject::connect(w->hscdatapos, &QSlider::valueChanged, w, [&] {
            if (++steps == 2) {
                t.queue(u"!CPLR\r"_qs);
                t.runPass();
                QVERIFY(w);  // not deleted under its own loop
            }
        });
        w->cmdPlay_Click();
        QCOMPARE(steps, 2);
        QVERIFY(!t->state().playerOpen);
        QVERIFY(!t.app().playerWindow().loaded());
        QVERIFY(!QGuiApplication::overrideCursor());
        QTRY_VERIFY(!w);
    }

    // Closing the window the user's way runs the unload too.
    void closeByTheUser()
    {
        Fixture t;
        QPointer<PlayerWindow> w = &t.form();
        w->show();
        w->close();
        QVERIFY(!t->state().playerOpen);
        QVERIFY(!t.app().playerWindow().loaded());
        QTRY_VERIFY(!w);
    }
};

QTEST_MAIN(TstPlayer)
#include "tst_player.moc"
