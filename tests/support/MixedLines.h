#pragma once
// The mixed device lines of a long run: each kind of line a device sends (data, messages,
// bracket arithmetic, "!MATH", an unknown instruction, objects made and removed, bad data),
// with numbers that change from line to line so that no text repeats for long. The memory
// check of many lines and the benchmark of late lines run the same mix.

#include <QString>

namespace tw::test {

// Line k of the mix. Every object made is removed two lines later.
inline QString mixedLine(int k)
{
    const QString n = QString::number(k);
    switch (k % 10) {
    case 0:
    case 1:
    case 2:
        return n + u',' + QString::number(k % 97) + QStringLiteral(",-") + QString::number(k % 13) + u'\r';
    case 3:
        return QStringLiteral("Message ") + n + u'\r';
    case 4:
        return QStringLiteral("Sum [") + n + QStringLiteral(" + 2] and [%m1 * 3]\r");
    case 5:
        return QStringLiteral("!MATH %m1 = ") + QString::number(k % 1000) + QStringLiteral(" + 1\r");
    case 6:
        return QStringLiteral("!ZZZZ ") + n + u'\r';  // an unknown instruction: reported in the log list
    case 7:
        return QStringLiteral("!POBJ oLabel.L") + n + QStringLiteral("=10,90,12,6,Label ") + n + u'\r';
    case 8:
        return QStringLiteral("1,\u00e9") + n + u'\r';  // bad data: reported by the error trap
    default:
        return QStringLiteral("!POBJ L") + QString::number(k - 2) + QStringLiteral(".DEL\r");
    }
}

// Lines `from` to `from + count - 1` of the mix, one text.
inline QString mixedLines(int from, int count)
{
    QString text;
    for (int k = from; k < from + count; ++k)
        text += mixedLine(k);
    return text;
}

}  // namespace tw::test
