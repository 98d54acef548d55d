#include "core/ProgramState.h"

#include "core/Paths.h"

#include <QDir>

namespace tw {

namespace {
constexpr EditionInfo kEditions[] = {
    {"MQ", "Meridel/", "frmMsplash"},
    {"VIR", "vireLAB House/", "frmVireHouse"},
    {"BKP", "Brakka Power/", "frmBKPsplash"},
    {"ZEPH", "Zephrel/", "frmZeph"},
    {"R7T", "Dravensen R7T/", "frmR7T"},
    {"Sdv", "Sondrava Gamma/", ""},
    {"Skyv", "Meridel Skyvane/", ""},
};
}  // namespace

const EditionInfo* editionInfo(const QString& code)
{
    for (const auto& e : kEditions)
        if (code == QLatin1String(e.code))  // exact comparison
            return &e;
    return nullptr;
}

bool SetupDocFolder(ProgramState& state, const Paths& paths)
{
    const QString docs = paths.documentsDir();
    if (docs.isEmpty())
        return true;  // no documents folder: DocPath stays empty, no folder is made
    if (const EditionInfo* e = editionInfo(state.EditionCode))
        state.DocPath = Paths::join(docs, QLatin1String(e->docSubFolder));
    // An existing folder is no failure; an empty DocPath has nothing to make.
    return state.DocPath.isEmpty() || QDir().mkpath(state.DocPath);
}

}  // namespace tw
