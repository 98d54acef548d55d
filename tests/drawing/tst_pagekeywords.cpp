#include "ShapeFixture.h"
#include "app/MainWindow.h"
#include "objects/ObjectControl.h"
#include "objects/ObjectHost.h"
#include "objects/Objects.h"
#include "ui/StatusPanels.h"

#include <QLabel>
#include <QElapsedTimer>
#include <QtTest>
#include <memory>

using namespace tw;
using tw::test::ShapeFixture;

namespace {

struct Fixture : ShapeFixture {
    Fixture()
    {
        page1().resize(400, 250);
        page1().setScale(0, 0, 100, 250);
        page1().setBackColor(0xFFFFFF);
    }
    PictureBox& page1() { return *plot().PicData2; }
    // Stand-in for the object table, which is not built: named object pictures.
    struct Object {
        QString name;
        std::unique_ptr<PictureBox> picture;
        bool current;  // within entries 0 to ObjCurrent
    };
    std::vector<Object> objects;
    PictureBox& addObject(const QString& name, bool current = true)
    {
        auto pic = std::make_unique<PictureBox>();
        pic->resize(400, 250);
        pic->setBackColor(0xFFFFFF);
        objects.push_back({name, std::move(pic), current});
        d().hooks.objectPictures = [this](const QString& n) {
            std::vector<PictureBox*> found;
            for (const Object& o : objects)
                if (o.name.trimmed().toUpper() == n)
                    found.push_back(o.picture.get());
            return found;
        };
        d().hooks.copyTargets = [this](const QString& n) {
            std::vector<DrawingHooks::PictureTarget> found;
            for (const Object& o : objects)
                if (o.current && o.name.trimmed().toUpper() == n)
                    found.push_back([pic = o.picture.get()](const QImage& image) { pic->setPicture(image); });
            return found;
        };
        return *objects.back().picture;
    }
    static bool shows(const PictureBox& b, int px, int py, ColorRef c) { return b.pixel(px, py) == qint64(c); }
};

// Page 0's circle centre in pixels: time 50 at 4 pixels a second, value 50 at 250 - 50.
constexpr int kX = 200, kY = 200;

// The program's own object table: two object plots, an image and a button, made by the
// object instruction; the copies' lines run through the interpreter, which stores each as a
// point.
struct TableFixture : Fixture {
    TableFixture()
    {
        PictureBox* area = app().objectHost().PicBack();
        area->resize(800, 600);
        area->setScale(0, 0, 100, 100);
        feed(u"!POBJ oPlot.P1=0,100,40,40\r!POBJ oPlot.P2=50,100,40,40\r"
             u"!POBJ oImage.I3=0,50,20,20\r!POBJ oButton.B4=50,50,10,5\r"_qs);
        source().cls();
        source().filledBox(0, 0, 20, 20, qbColor(12));
    }
    ObjectTable& table() { return app().objects().table(); }
    PictureBox& source() { return *table().record(1).control->canvas(); }
    PictureBox& plot2() { return *table().record(2).control->canvas(); }
    // The picture the image shows, in the pages' format.
    QImage shown()
    {
        const QPixmap p = qobject_cast<QLabel*>(table().record(3).widget())->pixmap();
        return p.isNull() ? QImage() : p.toImage().convertToFormat(QImage::Format_RGB32);
    }
    // A drawing line through the interpreter; the text stored with its point.
    QString stored(const QString& line)
    {
        const int at = data().DatPointer;
        feed(line + u'\r');
        return data().ptText.at(size_t(at)).value();
    }
};

QImage rgb(const QImage& img) { return img.convertToFormat(QImage::Format_RGB32); }

}  // namespace

class TstPageKeywords : public QObject {
    Q_OBJECT
private slots:
    void pageCopies()
    {
        Fixture t;
        t.run(u"~FCIR 50,50,10,4"_qs);
        QCOMPARE(t.run(u"^CPY0"_qs), u"^CPY0 "_qs);
        QVERIFY(Fixture::shows(t.page1(), kX, kY, qbColor(4)));
        QVERIFY(t.page().picture().isNull());  // page 0 unchanged
        // The background stays under what is drawn later and through clears.
        t.page1().cls();
        QVERIFY(Fixture::shows(t.page1(), kX, kY, qbColor(4)));
        QCOMPARE(t.run(u"~CPG1"_qs), u"~CPG1"_qs);
        QVERIFY(t.page1().picture().isNull());
        QVERIFY(Fixture::shows(t.page1(), kX, kY, 0xFFFFFF));

        t.page().cls();
        t.plot().drawSurface = &t.page1();
        t.run(u"~FCIR 50,50,10,12"_qs);
        t.run(u"~CPY1"_qs);
        QVERIFY(Fixture::shows(t.page(), kX, kY, qbColor(12)));
        t.run(u"~CPG0"_qs);
        QVERIFY(Fixture::shows(t.page(), kX, kY, 0xFFFFFF));
    }

    // With a name, the page goes to every object of that name up to the current one, not to
    // the other page.
    void pageToObjects()
    {
        Fixture t;
        PictureBox& a = t.addObject(u"Img1"_qs);
        PictureBox& b = t.addObject(u" img1 "_qs);
        PictureBox& later = t.addObject(u"IMG1"_qs, false);
        t.run(u"~FCIR 50,50,10,4"_qs);
        QCOMPARE(t.run(u"@CPY0 img1"_qs), u"@CPY0 img1"_qs);
        QCOMPARE(a.picture(), t.page().image());
        QCOMPARE(b.picture(), t.page().image());
        QVERIFY(later.picture().isNull());
        QVERIFY(t.page1().picture().isNull());
        QCOMPARE(t.run(u"~CPY0 nothing"_qs), u"~CPY0 nothing"_qs);
    }

    void objectCopies_data()
    {
        QTest::addColumn<QString>("args");
        QTest::addColumn<bool>("fails");
        QTest::newRow("source to target") << "src,dst" << false;
        QTest::newRow("no such target: nothing") << "src,none" << false;
        QTest::newRow("no such source") << "none,dst" << true;
    }
    void objectCopies()
    {
        QFETCH(QString, args);
        QFETCH(bool, fails);
        Fixture t;
        PictureBox& first = t.addObject(u"src"_qs);
        PictureBox& last = t.addObject(u"SRC"_qs, false);  // the source may lie beyond the current one
        PictureBox& target = t.addObject(u"dst"_qs);
        first.filledBox(0, 0, 10, 10, qbColor(1));
        last.filledBox(0, 0, 10, 10, qbColor(2));
        const QString result = t.run(u"~CPYP "_qs + args);
        if (fails) {
            QCOMPARE(result, QString());
            QCOMPARE(t.logLines(), QStringList{u"Copy error occurred"_qs});
            QCOMPARE(t.status(), u"10:00:00:Copy error occurred"_qs);
            return;
        }
        QCOMPARE(result, u"~CPYP"_qs);
        QVERIFY(t.logLines().isEmpty());
        if (args.endsWith(u"dst"_qs))
            QCOMPARE(target.picture(), last.image());  // the last match
        else
            QVERIFY(target.picture().isNull());
    }

    // The copies into the objects of the table, up to the current one: what reaches which
    // object, what is reported and what the point keeps. A copy without its source fails
    // whatever the target's kind; an image shows what it is given.
    void copiesIntoTheTable_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("current");    // the current object
        QTest::addColumn<QString>("target"); // the object that gets the copy: "I3", "P2" or none
        QTest::addColumn<QString>("kept");   // the text stored with the point
        QTest::addColumn<bool>("fails");
        QTest::newRow("plot to image") << "^CPYP P1,I3" << 4 << "I3" << "^CPYP " << false;
        QTest::newRow("plot to plot") << "^cpyp p1 , P2" << 4 << "P2" << "^CPYP " << false;
        QTest::newRow("plot to button: nothing shown") << "^CPYP P1,B4" << 4 << "" << "^CPYP " << false;
        QTest::newRow("no source, image target") << "^CPYP none,I3" << 4 << "" << " " << true;
        QTest::newRow("no source, button target") << "^CPYP none,B4" << 4 << "" << " " << true;
        QTest::newRow("an image is no source") << "^CPYP I3,P2" << 4 << "" << " " << true;
        QTest::newRow("no target") << "^CPYP P1,none" << 4 << "" << "^CPYP " << false;
        QTest::newRow("neither") << "^CPYP none,none" << 4 << "" << "^CPYP " << false;
        QTest::newRow("target beyond the current object") << "^CPYP none,I3" << 2 << "" << "^CPYP " << false;
        QTest::newRow("page 0 to image") << "^CPY0 I3" << 4 << "I3" << "^CPY0 I3 " << false;
        QTest::newRow("page 1 to plot") << "^CPY1 P2" << 4 << "P2" << "^CPY1 P2 " << false;
        QTest::newRow("page 0 to button") << "^CPY0 B4" << 4 << "" << "^CPY0 B4 " << false;
        QTest::newRow("page 0 to an image beyond the current object") << "^CPY0 I3" << 2 << "" << "^CPY0 I3 " << false;
    }
    void copiesIntoTheTable()
    {
        QFETCH(QString, line);
        QFETCH(int, current);
        QFETCH(QString, target);
        QFETCH(QString, kept);
        QFETCH(bool, fails);
        TableFixture t;
        t.run(u"~FCIR 50,50,10,4"_qs);
        t.page1().cls();
        t.page1().filledBox(0, 0, 50, 50, qbColor(9));
        const QImage placeholder = t.shown();
        QVERIFY(!placeholder.isNull());
        QVERIFY(!t.source().image().isNull());
        QCOMPARE(t.table().ObjCurrent, -4);  // where the creations left it
        t.table().ObjCurrent = current;        // as the edit gesture on that object sets it
        const qsizetype logged = t.logLines().size();

        QCOMPARE(t.stored(line), kept);
        if (fails) {
            QCOMPARE(t.logLines().mid(logged), QStringList{u"Copy error occurred"_qs});
            QCOMPARE(t.status(), u"10:00:00:Copy error occurred"_qs);
        } else {
            QCOMPARE(t.logLines().mid(logged), QStringList());
        }
        const QImage copied = rgb(line.startsWith(u"^CPY0"_qs)   ? t.page().image()
                                  : line.startsWith(u"^CPY1"_qs) ? t.page1().image()
                                                                 : t.source().image());
        QCOMPARE(t.shown(), target == u"I3"_qs ? copied : placeholder);
        if (target == u"P2"_qs)
            QCOMPARE(rgb(t.plot2().picture()), copied);
        else
            QVERIFY(t.plot2().picture().isNull());
        QVERIFY(t.source().picture().isNull());
        QVERIFY(t.page().picture().isNull());
        QVERIFY(t.page1().picture().isNull());
    }

    // The page keywords run the View menu's page commands, marks and status panel included.
    void pageCommands_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("page1Visible");
        QTest::addColumn<int>("drawPage");
        QTest::newRow("view 1, draw 0") << QStringList{"^VPG1", "~DPG0"} << true << 0;
        QTest::newRow("draw 1") << QStringList{"@DPG1"} << false << 1;
        QTest::newRow("view 1, view 0, draw 1") << QStringList{"~VPG1", "~VPG0", "^DPG1"} << false << 1;
    }
    void pageCommands()
    {
        QFETCH(QStringList, lines);
        QFETCH(bool, page1Visible);
        QFETCH(int, drawPage);
        Fixture t;
        MainWindow& w = t->mainWindow();
        Plot& p = t.plot();
        p.PicData->show();
        w.status().setText(u"Display"_qs, QString());
        for (const QString& line : lines)
            QCOMPARE(t.run(line), line);
        QCOMPARE(p.PicData2->isVisibleTo(w.plotArea()), page1Visible);
        QCOMPARE(w.isChecked(u"mnuView1"_qs), page1Visible);
        QCOMPARE(w.isChecked(u"mnuView0"_qs), !page1Visible);
        QCOMPARE(p.drawSurface, drawPage ? p.PicData2 : p.PicData);
        QCOMPARE(w.isChecked(u"mnuDraw1"_qs), drawPage == 1);
        QVERIFY(w.status().text(u"Display"_qs).endsWith(u"V"_qs + QString::number(page1Visible ? 1 : 0) + u" D"_qs +
                                                        QString::number(drawPage)));
    }

    // The pause holds only while the player is open, for the time it asks, measured on a
    // monotonic timer: the clock held still (or set back) neither holds it nor cuts it.
    void pause()
    {
        Fixture t;
        QElapsedTimer real;
        real.start();
        QCOMPARE(t.run(u"~PAUS 5"_qs), u"~PAUS 5"_qs);  // player closed: at once
        QVERIFY2(real.elapsed() < 1000, qPrintable(QString::number(real.elapsed())));

        t->state().playerOpen = true;
        const QDateTime still(QDate(2024, 3, 7), QTime(23, 59, 58));
        t->clock().setSource([still] { return still; });
        real.restart();
        QCOMPARE(t.run(u"^PAUS 0.5"_qs), u"^PAUS 0.5"_qs);
        const qint64 waited = real.elapsed();
        QVERIFY2(waited >= 500 && waited < 3500, qPrintable(QString::number(waited)));
        t.setClockSeconds(Fixture::kStart);  // the test's clock again
    }
};

QTEST_MAIN(TstPageKeywords)
#include "tst_pagekeywords.moc"
