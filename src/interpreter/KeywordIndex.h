#pragma once
// The index of all 196 keywords of the "!" instruction language, by family. The keyword chain
// (KeywordTable) holds a handler only for the keywords whose family is built; the index is the
// reference that every family's registration is checked against.

#include <QString>
#include <QStringList>
#include <vector>

namespace tw {

struct KeywordFamily {
    const char* name;      // the family
    const char* keywords;  // its keywords, blank-separated
};

// Every family with its keywords, in the order of the index.
const std::vector<KeywordFamily>& keywordFamilies();
// All keywords of the index.
QStringList allKeywords();
// The family of an upper-case keyword; empty when the keyword is not in the index.
QString familyOfKeyword(const QString& keyword);

}  // namespace tw
