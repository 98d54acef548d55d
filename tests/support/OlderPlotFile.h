#pragma once
// A plot file of an older layout, for the tests that open one: the two points it stores, the
// drawing list it keeps and its message lines, as the program of that time wrote them; a file
// of any layout whose points hold given texts; and one whose points fill its maximum.

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace tw::test {

// A file of the "Ver 2.20" layout, or of "Ver 0.96" (the first layouts redraw at once), whose
// drawing list holds the given entries.
inline QByteArray olderLayout(const QByteArray& version, const QList<QByteArray>& entries)
{
    const QByteArray scales = "-5,250,0,60,\"05/31/24 14:00:00\"\r\n\"1\",\"2\",\"3\",\"4\",\"5\"\r\n";
    QByteArray file = "\"Ver " + version + "\"\r\n";
    if (version == "0.96") {
        file += "200,2,0,60,\"Minutes\"\r\n" + scales + "0.5,\"11\"\r\n1,\"12\"\r\n0,\"\"\r\n";
    } else {
        file += "-1\r\n300\r\n\"Volts\"\r\n3\r\nTrue\r\n200,2,0,60,\"Minutes\"\r\n" + scales
                + "0,255,16711680,16777215,0,8454016\r\n3,1,2\r\n8,12\r\n1,45000.5\r\n#TRUE#,False\r\n"
                  "0,1,1,True,-1\r\n\"A0\",\"s0\",0.5,\"11\"\r\n\"A1\",\"s1\",1,\"12\"\r\n\"   \",\"\",0,\"\"\r\n";
    }
    file += QByteArray::number(entries.size()) + "\r\n";
    for (const QByteArray& e : entries)
        file += "\"" + e + "\"\r\n";
    file += "\"\"\r\nnote\r\n";
    return file;
}

// A file of the current layout whose header holds the given lines, with one point for each text,
// at the times 1, 2, ... and with the stamps "s0", "s1", ...
inline QByteArray currentLayoutWith(const QStringList& header, const QStringList& texts)
{
    QByteArray file = "\"Ver 3.0\"\r\n";
    for (const QString& line : header)
        file += "\"" + line.toLatin1() + "\"\r\n";
    file += "STARTDATA:\r\n0\r\n" + QByteArray::number(texts.size()) + "\r\n";
    for (int i = 0; i < texts.size(); ++i)
        file += "\"D  \",\"s" + QByteArray::number(i) + "\"," + QByteArray::number(i + 1) + ",\""
                + texts[i].toLatin1() + "\",10\r\n";
    return file + "\"   \",,0,,10\r\n";
}

// A file of the layout `version` ("3.0", "2.20" or "0.96") with one point for each text, at the
// times 1, 2, ... and with the stamps "s0", "s1", ... (the earliest layout keeps no stamp).
inline QByteArray withPointTexts(const QByteArray& version, const QStringList& texts)
{
    if (version == "3.0")
        return currentLayoutWith({QStringLiteral("!PPER 50,100")}, texts);
    QByteArray points;
    for (int i = 0; i < texts.size(); ++i)
        points += (version == "0.96" ? QByteArray() : "\"D  \",\"s" + QByteArray::number(i) + "\",")
                  + QByteArray::number(i + 1) + ",\"" + texts[i].toLatin1() + "\"\r\n";
    points += version == "0.96" ? "0,\"\"\r\n" : "\"   \",\"\",0,\"\"\r\n";
    const QByteArray scales = "-5,250,0,60,\"05/31/24 14:00:00\"\r\n\"1\",\"2\",\"3\",\"4\",\"5\"\r\n";
    const QByteArray count = QByteArray::number(texts.size());
    QByteArray file = "\"Ver " + version + "\"\r\n";
    if (version == "0.96")
        file += "200," + count + ",0,60,\"Minutes\"\r\n" + scales + points;
    else
        file += "-1\r\n300\r\n\"Volts\"\r\n3\r\nTrue\r\n200," + count + ",0,60,\"Minutes\"\r\n" + scales
                + "0,255,16711680,16777215,0,8454016\r\n3,1,2\r\n8,12\r\n1,45000.5\r\n#TRUE#,False\r\n"
                  "0,1,1,True,-1\r\n" + points;
    return file + "0\r\n\"\"\r\n";
}

// A file of the "Ver 2.20" layout whose points fill its maximum: `count` points, each at
// count in the store and its maximum, the point k (from 1) of the text k at k / 10 s.
inline QByteArray olderLayoutAtItsMaximum(int count)
{
    const QByteArray n = QByteArray::number(count);
    QByteArray file = "\"Ver 2.20\"\r\n-1\r\n300\r\n\"Volts\"\r\n3\r\nTrue\r\n" + n + "," + n
                      + ",0,60,\"Minutes\"\r\n-5,250,0,60,\"05/31/24 14:00:00\"\r\n\"1\",\"2\",\"3\",\"4\",\"5\"\r\n"
                        "0,255,16711680,16777215,0,8454016\r\n3,1,2\r\n8,12\r\n1,45000.5\r\n#TRUE#,False\r\n"
                        "0,1,1,True,-1\r\n";
    for (int k = 1; k <= count; ++k)
        file += "\"A0\",\"s\"," + QByteArray::number(k / 10.0) + ",\"" + QByteArray::number(k) + "\"\r\n";
    return file + "\"   \",\"\",0,\"\"\r\n0\r\n\"\"\r\n";
}

}  // namespace tw::test
