#pragma once
// Field splitting: `ParseData` splits a text at commas, `ParseDataC` at semicolons, into the
// one shared field array `ParsedFields`. The text is padded with separators first, so every
// caller can read the fields it expects without counting: a missing field is an empty text.

#include <QString>
#include <QStringList>

namespace tw {

class FieldSplitter {
public:
    // ParsedFields := the fields of data & 73 commas, split at ",". Never fails.
    void ParseData(const QString& data);
    // ParsedFields := the fields of data & 6 semicolons, split at ";". Never fails.
    void ParseDataC(const QString& data);

    // The fields of the most recent split, 0-based; empty before the first split. Read them
    // right after the call: any later split, by any caller, replaces them.
    QStringList ParsedFields;

    // The delimiter of analog lines under special parsing ("Use Special Parse Delimiter").
    QString ParseChar = QStringLiteral(",");
};

}  // namespace tw
