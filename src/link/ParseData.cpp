/*
 * Cuts a text at its commas and replaces App's shared field list with the padded result.
 */
#include "link/ParseData.h"

#include "core/App.h"

namespace tw {

QStringList splitParsedFields(QStringView text)
{
    QStringList fields = text.toString().split(u',');
    // "1,2" gives 2 + 73 = 75 fields, an empty text 74.
    for (int i = 0; i < 73; ++i)
        fields.append(QString());
    return fields;
}

void ParseData(App& app, QStringView text) { app.parsedFields() = splitParsedFields(text); }

}  // namespace tw
