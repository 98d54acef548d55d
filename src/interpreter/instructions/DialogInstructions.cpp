// The dialog family of the "!" instructions: the request dialogs (REQD MREQ UMSG), the user data
// fields and their labels in the values window (SETD LBLD), its minimum/maximum read-outs (CLMM
// CMMR), the user status box (USRS STAT), the messages list (CLRM) and the log list (DUMP DBUG).

#include "core/EngineContext.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "interpreter/KeywordTable.h"
#include "interpreter/instructions/Families.h"
#include "link/FieldSplit.h"
#include "macro/Expansion.h"
#include "core/Dialogs.h"
#include "core/LogList.h"
#include "core/Shell.h"
#include "core/Windows.h"

#include <array>

namespace tw {

namespace {

// The text after the first comma; the whole text when it holds none.
QString afterFirstComma(const QString& text)
{
    const qsizetype at = text.indexOf(u',');
    return at < 0 ? text : text.mid(at + 1);
}

// The field index of SETD and LBLD: the leading number, rounded, which must lie in 0..9.
int fieldIndex(const QString& param)
{
    const std::optional<int> n = cint(val(param));
    if (!n)
        throw RunError(RunError::Overflow);
    if (*n < 0 || *n > 9)
        throw RunError(RunError::SubscriptOutOfRange);
    return *n;
}

}  // namespace

void registerDialogInstructions(EngineContext& app, KeywordTable& table)
{
    // REQD default,seconds,prompt: the prompt is everything behind the second comma.
    table.add(QStringLiteral("REQD"), [&app](Instruction& ins) {
        RequestRecord& r = app.dialogs().request;
        r.RequestDefault = val(ins.param);
        const QString rest = afterFirstComma(ins.param);
        r.RequestTimeout = val(rest) * 1000;
        r.RequestPrompt = afterFirstComma(rest);
        app.requestBoxes().showGetVal();
    });

    // MREQ default,seconds,prompt,variable: expanded only now, when the dialog opens; the pass
    // waits here until the dialog has closed.
    table.add(QStringLiteral("MREQ"), [&app](Instruction& ins) {
        const QString expanded = replacedata(app, ins.param, 0);
        FieldSplitter& f = app.fields();
        f.ParseData(expanded);
        const QStringList fields = f.ParsedFields;
        RequestRecord& r = app.dialogs().request;
        r.RequestDefault = fields.at(0);
        r.RequestTimeout = val(fields.at(1)) * 1000;
        r.RequestPrompt = fields.at(2);
        r.RequestVarIndex = fields.at(3);
        app.requestBoxes().showMGetVal();
    });

    // UMSG seconds,text: always a fresh message box.
    table.add(QStringLiteral("UMSG"), [&app](Instruction& ins) {
        RequestBoxes& requests = app.requestBoxes();
        requests.unloadDeviceMsg();
        RequestRecord& r = app.dialogs().request;
        r.MessageTimeout = val(ins.param) * 1000;
        r.MessageText = afterFirstComma(ins.param);
        requests.showDeviceMsg();
    });

    // SETD [n,]value and LBLD [n,]text: without a comma field 0 takes the whole text, the
    // separator included. An index outside 0..9 fails before anything is stored.
    table.add(QStringLiteral("SETD"), [&app](Instruction& ins) {
        const QString& p = ins.param;
        if (!p.contains(u','))
            app.userFields().setUserField(0, p);
        else
            app.userFields().setUserField(fieldIndex(p), afterFirstComma(p));
    });
    table.add(QStringLiteral("LBLD"), [&app](Instruction& ins) {
        const QString& p = ins.param;
        UserFields& values = app.userFields();
        if (!p.contains(u','))
            values.setFieldLabel(0, p);
        else
            values.setFieldLabel(fieldIndex(p), afterFirstComma(p));
    });

    table.add(QStringLiteral("CLMM"), [&app](Instruction&) { app.userFields().cmdClearMM_Click(); });
    table.add(QStringLiteral("CMMR"), [&app](Instruction& ins) { app.userFields().setClearOnReset(switchOn(ins.param)); });

    for (const char* k : {"USRS", "STAT"})
        table.add(QLatin1String(k), [&app](Instruction& ins) { app.shell().setUserStatus(ins.param); });

    table.add(QStringLiteral("CLRM"), [&app](Instruction&) { app.messageList().cmdClearMsgs_Click(); });
    table.add(QStringLiteral("DUMP"), [&app](Instruction&) { app.logList().dumpVariables(); });
    table.add(QStringLiteral("DBUG"), [&app](Instruction& ins) { app.logList().addLog(ins.param); });
}

}  // namespace tw
