#include "link/FieldSplit.h"

namespace tw {

namespace {
// The list's entries are reused: a split runs for every object instruction, and building the
// padding afresh each time cost more than the split itself.
void splitPadded(QStringList& out, const QString& data, QChar sep, int pad)
{
    qsizetype n = 0;
    const auto put = [&](QString&& field) {
        if (n < out.size())
            out[n] = std::move(field);
        else
            out.append(std::move(field));
        ++n;
    };
    qsizetype start = 0;
    for (;;) {
        const qsizetype i = data.indexOf(sep, start);
        if (i < 0)
            break;
        put(data.mid(start, i - start));
        start = i + 1;
    }
    put(data.mid(start));
    // The padding separators add one empty field each.
    const qsizetype total = n + pad;
    for (qsizetype k = n; k < out.size() && k < total; ++k)
        if (!out.at(k).isNull())
            out[k] = QString();
    out.resize(total);
}
}  // namespace

void FieldSplitter::ParseData(const QString& data) { splitPadded(ParsedFields, data, u',', 73); }

void FieldSplitter::ParseDataC(const QString& data) { splitPadded(ParsedFields, data, u';', 6); }

}  // namespace tw
