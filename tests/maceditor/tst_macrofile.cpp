// Macro files taken apart into the editor's pages and written back: the byte layout, the
// collapse of empty lines, labels in any case, the user-defined rest, the option boxes an
// INIT text implies, and the texts that cannot be read.

#include "maceditor/MacroFile.h"

#include <QtTest>

using namespace tw;

namespace {

// Checks the conversion between a macro's text and its pages in both directions, on strings in
// memory. macroFileText joins a header, eight sections and a user page into one text;
// readMacroText takes such a text apart and also yields box/value pairs, or gives a false result
// when it cannot read it. Qt Test runs a slot once per row of the _data slot of the same name.
// sectionOf and optionOf pick one value out of a reading; an unknown label gives "?", so a
// mistyped label cannot pass for an empty section.
QString sectionOf(const MacroRead& r, const char* label)
{
    for (size_t i = 0; i < kMacroSections.size(); ++i)
        if (qstrcmp(kMacroSections.at(i).label, label) == 0)
            return r.pages.sections.at(i);
    return QStringLiteral("?");
}

// The last value the reading gives a box (a box may be set twice).
QString optionOf(const MacroRead& r, const QString& box)
{
    // A box the reading never sets leaves this empty, which matches none of the values expected
    // below.
    QString v;
    // No early exit: a later pair for the same box has to override an earlier one.
    for (const auto& [name, value] : r.options)
        if (name == box)
            v = value;
    return v;
}

}  // namespace

class TstMacroFile : public QObject {
    Q_OBJECT
private slots:
    void layout_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QStringList>("sections");  // file order
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("bytes");
        // Eight empty strings, one per section; layout() reads indexes 0 to 7, so a row's list
        // must not be shorter.
        const QStringList empty(8);
        QStringList init = empty;
        init[0] = u"!NEWP"_qs;
        // The breaks add up: one after the header, one after the label, one before ENDMAC and two
        // after it, then two more after the empty user page. That makes four in a row at the end.
        QTest::newRow("header and INIT") << "h" << init << "" << "h\r\nINIT:\r\n!NEWP\r\nENDMAC\r\n\r\n\r\n\r\n";
        QTest::newRow("all empty") << "" << empty << "" << "\r\n\r\n\r\n";
        QStringList two = empty;
        two[7] = u"!CLRC"_qs;  // DBLCLICK, last in file order
        two[1] = u"a\r\nb"_qs;  // OBJECTS
        QTest::newRow("file order, empty ones left out")
            << "x" << two << "PUMP:\r\nENDMAC"
            << "x\r\nOBJECTS:\r\na\r\nb\r\nENDMAC\r\n\r\nDBLCLICK:\r\n!CLRC\r\nENDMAC\r\n\r\nPUMP:\r\nENDMAC\r\n\r\n";
    }
    void layout()
    {
        QFETCH(QString, header);
        QFETCH(QStringList, sections);
        QFETCH(QString, user);
        QFETCH(QString, bytes);
        MacroPages p;
        p.header = header;
        for (int i = 0; i < 8; ++i)
            p.sections.at(size_t(i)) = sections.at(i);
        p.user = user;
        QCOMPARE(macroFileText(p), bytes);
    }

    // A one-line section comes back between two line breaks; written and read again, the file
    // settles.
    void roundTripSettles()
    {
        MacroPages p;
        p.header = u"h"_qs;
        p.sections[0] = u"!NEWP"_qs;
        p.sections[4] = u"!MVAR x=1"_qs;
        p.user = u"PUMP:\r\n!BEEP\r\nENDMAC"_qs;
        QString text = macroFileText(p);
        auto r = readMacroText(text);
        // QVERIFY leaves the test function on failure, so the dereferences below are reached only
        // with a valid reading.
        QVERIFY(r);
        QCOMPARE(r->pages.sections[0], u"\r\n!NEWP\r\n"_qs);
        QCOMPARE(r->pages.header, u"h\r\n"_qs);
        QCOMPARE(sectionOf(*r, "DEFAULT:"), u"\r\n!MVAR x=1\r\n"_qs);
        QCOMPARE(r->pages.user, u"PUMP:\r\n!BEEP\r\nENDMAC\r\n\r\n"_qs);
        QString previous;
        // Writing adds a break on both sides of the section and reading keeps at most two in a
        // row. The breaks before !NEWP in the text go 1, 2, 3, then stay at 3, so four passes are
        // enough to reach the stable form.
        for (int i = 0; i < 4; ++i) {
            previous = text;
            text = macroFileText(r->pages);
            r = readMacroText(text);
            QVERIFY(r);
        }
        QCOMPARE(text, previous);
        QCOMPARE(r->pages.sections[0], u"\r\n\r\n!NEWP\r\n\r\n"_qs);
    }

    void reading_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("header");
        QTest::newRow("EndMac in any case") << "INIT:\r\n!A\r\nEndMac\r\ntimer:\r\n!T\r\nendmac\r\n" << "TIMER:"
                                            << "\r\n!T\r\n" << "" << "";
        QTest::newRow("other routines stay in the user page")
            << "hdr\r\nINIT:\r\n!A\r\nENDMAC\r\n\r\nPUMP:\r\n!B\r\nENDMAC\r\n" << "INIT:" << "\r\n!A\r\n"
            << "PUMP:\r\n!B\r\nENDMAC\r\n" << "hdr\r\n";
        // The first RESET: stands inside MY:, yet it is the one taken, up to the next ENDMAC. Its
        // block is cut out of MY:, and the real RESET: routine stays in the user page.
        QTest::newRow("first label in the work text wins")
            << "INIT:\r\nENDMAC\r\nMY:\r\nRESET:\r\nENDMAC\r\nRESET:\r\n!R\r\nENDMAC\r\n" << "RESET:" << "\r\n"
            << "MY:\r\n\r\nRESET:\r\n!R\r\nENDMAC\r\n" << "";
        // The leading tab and line break are dropped from the user page. The second break after
        // "notes" is the one that followed the removed block's ENDMAC.
        QTest::newRow("no INIT: empty header, text before the first label kept")
            << "\t\r\nnotes\r\nDEFAULT:\r\n!D\r\nENDMAC\r\n" << "DEFAULT:" << "\r\n!D\r\n" << "notes\r\n\r\n" << "";
        QTest::newRow("empty lines collapse") << "h\r\n\r\n\r\n\r\nINIT:\r\n\r\n\r\n!X\r\nENDMAC" << "INIT:"
                                              << "\r\n\r\n!X\r\n" << "" << "h\r\n\r\n";
        QTest::newRow("lone line feeds") << "INIT:\n!A\nENDMAC\n" << "INIT:" << "\n!A\n" << "" << "";
    }
    void reading()
    {
        QFETCH(QString, file);
        QFETCH(QString, label);
        QFETCH(QString, section);
        QFETCH(QString, user);
        QFETCH(QString, header);
        const auto r = readMacroText(file);
        QVERIFY(r);
        QCOMPARE(sectionOf(*r, qPrintable(label)), section);
        QCOMPARE(r->pages.user, user);
        QCOMPARE(r->pages.header, header);
    }

    void labelWithoutEndmacFails_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("INIT") << "INIT:\r\n!A\r\n";
        // A complete INIT does not save the reading: one unclosed known label fails the whole
        // text.
        QTest::newRow("TIMER") << "INIT:\r\nENDMAC\r\nTIMER:\r\n!T\r\n";
    }
    void labelWithoutEndmacFails()
    {
        QFETCH(QString, file);
        QVERIFY(!readMacroText(file));
    }

    void options_data()
    {
        QTest::addColumn<QString>("init");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("value");
        QTest::newRow("NPSU whatever follows") << "!NPSU OFF" << "chkNPSU" << "1";
        QTest::newRow("USEA lower case") << "!usea on" << "chkUseA" << "1";
        QTest::newRow("no USEA") << "!NEWP" << "chkUseA" << "0";
        // The expected values fit a number read from the second character after the command:
        // "!INTT 10" leaves "0", while two blanks leave "10". As 10 is also the value without the
        // command, the 2.5 row is what shows the number is really read.
        QTest::newRow("INTT one blank") << "!INTT 10" << "txtTmrInterval" << "0";
        QTest::newRow("INTT two blanks") << "!INTT  10" << "txtTmrInterval" << "10";
        QTest::newRow("INTT fraction") << "!INTT  2.5" << "txtTmrInterval" << "2.5";
        QTest::newRow("no INTT") << "!NEWP" << "txtTmrInterval" << "10";
        QTest::newRow("BUTC without !") << "@BUTC 1,x" << "chkButtons" << "1";
        QTest::newRow("paging") << "@VPG1" << "chkPaging" << "1";
        // The command stands in INIT here, so the box stays off; aperInObjects() is the
        // counterpart that turns it on.
        QTest::newRow("APER only in OBJECTS") << "!APER 100" << "chkAPER" << "0";
    }
    void options()
    {
        QFETCH(QString, init);
        QFETCH(QString, box);
        QFETCH(QString, value);
        const auto r = readMacroText(u"INIT:\r\n"_qs + init + u"\r\nENDMAC\r\n"_qs);
        QVERIFY(r);
        QCOMPARE(optionOf(*r, box), value);
        // Counts pairs, not distinct boxes, and is the same whichever commands the INIT text
        // holds.
        QCOMPARE(r->options.size(), size_t(12));
    }

    void aperInObjects()
    {
        const auto r = readMacroText(u"INIT:\r\nENDMAC\r\nobjects:\r\n!aper 50\r\nENDMAC\r\n"_qs);
        QVERIFY(r);
        QCOMPARE(optionOf(*r, u"chkAPER"_qs), u"1"_qs);
    }
};

// Runs without a GUI application, as only strings are handled. The .moc include below is needed
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TstMacroFile)
#include "tst_macrofile.moc"
