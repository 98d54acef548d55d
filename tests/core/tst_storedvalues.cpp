// A stored value as it goes into a line: no line break, no marker that the line's expansion
// turns into one or that joins the next line to it, however the markers nest, and brackets only
// as plain pairs.

#include "core/SettingsStore.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace tw;

namespace {
// The cleaning as it was first written: each kind of marker removed in turn, again and again
// until none is left (as many rounds as the markers nest). Its results are the ones to keep.
QString cleanedByRounds(QString value)
{
    for (qsizetype before = -1; before != value.size();) {
        before = value.size();
        value.remove(u'\r');
        value.remove(u'\n');
        value.remove(QStringLiteral("(CR)"), Qt::CaseInsensitive);
        value.remove(QStringLiteral("(ER)"), Qt::CaseInsensitive);
        value.remove(QStringLiteral("(;)"));
    }
    bool open = false, plain = true;
    for (const QChar c : std::as_const(value)) {
        if (c == u'(') {
            plain = plain && !open;
            open = true;
        } else if (c == u')') {
            plain = plain && open;
            open = false;
        }
    }
    if (!plain || open) {
        value.remove(u'(');
        value.remove(u')');
    }
    return value;
}

// A value as a board or an editor may leave one, from the letters of the markers, their cases,
// line breaks, a few others (a letter beyond ASCII among them).
QString randomValue(QRandomGenerator& random, int length)
{
    static const QString letters = u"((()));;CcRrEeX \r\n\u00fc"_qs;
    QString out;
    for (int i = 0; i < length; ++i)
        out += letters.at(random.bounded(letters.size()));
    return out;
}

// Markers nested in markers: each level wraps the one inside in a random cut of a marker.
QString nestedValue(QRandomGenerator& random, int depth)
{
    static const QStringList markers{u"(CR)"_qs, u"(cr)"_qs, u"(ER)"_qs, u"(eR)"_qs, u"(;)"_qs};
    QString inner = markers.at(random.bounded(markers.size()));
    for (int level = 0; level < depth; ++level) {
        const QString& m = markers.at(random.bounded(markers.size()));
        const int cut = 1 + random.bounded(int(m.size()) - 1);
        QString around = randomValue(random, random.bounded(3));
        inner = m.left(cut) + (random.bounded(4) == 0 ? around : QString()) + inner + m.mid(cut);
    }
    return inner;
}

QString shown(const QString& s)
{
    QString out = s;
    out.replace(u'\r', QLatin1String("<CR>")).replace(u'\n', QLatin1String("<LF>"));
    return out;
}
}  // namespace

class TstStoredValues : public QObject {
    Q_OBJECT
private slots:
    void cleaned_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("cleaned");
        QTest::newRow("plain") << "Run (fast).twm" << "Run (fast).twm";
        QTest::newRow("line breaks") << "a\r\nb\rc\nd" << "abcd";
        QTest::newRow("markers in every case") << "a(CR)b(cr)c(Er)d(;)e" << "abcde";
        QTest::newRow("a marker made by a removal") << "((CR)CR)x" << "x";
        QTest::newRow("a marker round a marker") << "(C(CR)R)x" << "x";
        QTest::newRow("a break inside a marker") << "(C\r\nR)x" << "x";
        QTest::newRow("joins nested") << "((;);)x(;(CR))" << "x";
        QTest::newRow("brackets in brackets") << "(C(R))" << "CR";
        QTest::newRow("a bracket left open") << "x(;" << "x;";
        QTest::newRow("a marker's letters apart") << "(C R)" << "(C R)";
        QTest::newRow("nothing but markers") << "(CR)(ER)(;)" << "";
    }
    void cleaned()
    {
        QFETCH(QString, value);
        QFETCH(QString, cleaned);
        QCOMPARE(cleanedStoredData(value), cleaned);
        QCOMPARE(cleanedByRounds(value), cleaned);
    }

    // The same text as the rounds leave, for every value: random ones and markers nested many
    // levels deep, with other letters between the levels.
    void sameAsTheRounds()
    {
        QRandomGenerator random(20260);
        for (int i = 0; i < 30000; ++i) {
            const QString value = i % 2 ? randomValue(random, random.bounded(40)) : nestedValue(random, random.bounded(30));
            const QString expected = cleanedByRounds(value);
            const QString got = cleanedStoredData(value);
            if (got != expected)
                QFAIL(qPrintable(u"\""_qs + shown(value) + u"\" gave \""_qs + shown(got) + u"\", not \""_qs +
                                 shown(expected) + u'"'));
        }
    }

    // A value of 200 KB nested 50,000 deep: cleaned to nothing, or to its letters.
    void deeplyNested_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("cleaned");
        const int deep = 50000;
        QTest::newRow("markers") << u"(C"_qs.repeated(deep) + u"(CR)"_qs + u"R)"_qs.repeated(deep) << QString();
        QTest::newRow("joins") << u"x"_qs + u"("_qs.repeated(deep) + u"(;)"_qs + u";)"_qs.repeated(deep) << u"x"_qs;
        QTest::newRow("brackets") << u"(x"_qs.repeated(deep) + u"y)"_qs.repeated(deep)
                                  << u"x"_qs.repeated(deep) + u"y"_qs.repeated(deep);
    }
    void deeplyNested()
    {
        QFETCH(QString, value);
        QFETCH(QString, cleaned);
        const QString got = cleanedStoredData(value);
        QVERIFY2(got == cleaned, qPrintable(u"%1 characters left, not %2: "_qs.arg(got.size()).arg(cleaned.size()) + got.left(40)));
    }
};

QTEST_GUILESS_MAIN(TstStoredValues)
#include "tst_storedvalues.moc"
