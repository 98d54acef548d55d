#include "link/FieldSplit.h"

namespace tw {

namespace {
void splitPadded(QStringList& out, const QString& data, QChar sep, int pad)
{
    out.clear();
    qsizetype start = 0;
    for (;;) {
        const qsizetype i = data.indexOf(sep, start);
        if (i < 0)
            break;
        out.append(data.mid(start, i - start));
        start = i + 1;
    }
    out.append(data.mid(start));
    // The padding separators add one empty field each.
    for (int k = 0; k < pad; ++k)
        out.append(QString());
}
}  // namespace

void FieldSplitter::ParseData(const QString& data) { splitPadded(ParsedFields, data, u',', 73); }

void FieldSplitter::ParseDataC(const QString& data) { splitPadded(ParsedFields, data, u';', 6); }

}  // namespace tw
