#pragma once
// Field splitting of a data or instruction text into the shared field list `ParsedFields`
// (owned by the link, held by App): the text with 73 commas appended is split at every ","
// and each field is kept exactly as written, so at least 73 empty fields follow the last real
// one and a reader may index well past it without a check.

#include <QString>
#include <QStringList>

namespace tw {

class App;

QStringList splitParsedFields(QStringView text);
// Fills app.parsedFields() from the text; never fails.
void ParseData(App& app, QStringView text);

}  // namespace tw
