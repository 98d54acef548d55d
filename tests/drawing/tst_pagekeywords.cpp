#include "ShapeFixture.h"
#include "app/MainWindow.h"
#include "ui/StatusPanels.h"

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
        d().hooks.objectPictures = [this](const QString& n, bool throughCount) {
            std::vector<PictureBox*> found;
            for (const Object& o : objects)
                if ((throughCount || o.current) && o.name.trimmed().toUpper() == n)
                    found.push_back(o.picture.get());
            return found;
        };
        return *objects.back().picture;
    }
    static bool shows(const PictureBox& b, int px, int py, ColorRef c) { return b.pixel(px, py) == qint64(c); }
};

// Page 0's circle centre in pixels: time 50 at 4 pixels a second, value 50 at 250 - 50.
constexpr int kX = 200, kY = 200;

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

    // The pause holds only while the player is open, measured across midnight.
    void pause()
    {
        Fixture t;
        QCOMPARE(t.run(u"~PAUS 5"_qs), u"~PAUS 5"_qs);  // player closed: at once

        t->state().playerOpen = true;
        const QDateTime start(QDate(2024, 3, 7), QTime(23, 59, 58));
        QDateTime now = start;
        t->clock().setSource([&now] {
            const QDateTime r = now;
            now = now.addMSecs(250);
            return r;
        });
        QCOMPARE(t.run(u"^PAUS 5"_qs), u"^PAUS 5"_qs);
        const qint64 waited = start.msecsTo(now);
        QVERIFY2(waited >= 5000 && waited <= 5750, qPrintable(QString::number(waited)));
        t.setClockSeconds(Fixture::kStart);  // the test's clock again, before `now` goes
    }
};

QTEST_MAIN(TstPageKeywords)
#include "tst_pagekeywords.moc"
