// Building sections from the current plot: Build all (`BuildMac`) and each page's "Update from
// current", with the file names rewritten so that the macro moves with its folder, and the
// "ASCII Error Trap" switched off around the lines it would refuse, so that the macro brings
// back texts beyond ASCII that the plot holds.

#include "app/App.h"
#include "core/ErrorLog.h"
#include "core/Paths.h"
#include "core/ProgramState.h"
#include "core/RegularFile.h"
#include "core/ReplacingFile.h"
#include "core/RunError.h"
#include "core/Shell.h"
#include "core/TextNum.h"
#include "drawing/Drawing.h"
#include "files/PlotFiles.h"
#include "link/Options.h"
#include "macro/MacroEngine.h"
#include "maceditor/MacroEditor.h"
#include "objects/ObjectTable.h"
#include "objects/Objects.h"
#include "platform/ShortPath.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>

namespace tw {

namespace {

const QString kBuildProc = QStringLiteral("frmmacro buildmac  ");
const QString kObjectsProc = QStringLiteral("frmMacro cmdPOBJGet_click  ");
const QString kPathMarker = QStringLiteral("(PATH)");
const QString kJoined = QStringLiteral("(;)");

// The page's placeholder while its main-menu routine switch is checked and the page is blank.
struct Placeholder {
    const char* menuItem;
    QPlainTextEdit* MacroEditor::*box;
    const char* text;
};
const Placeholder kPlaceholders[] = {{"mnuUseDefault", &MacroEditor::txtDef, "'Enter default code"},
                                     {"mnuMacReset", &MacroEditor::txtReset, "'Enter reset code"},
                                     {"mnuMacTimed", &MacroEditor::txtTimer, "'Enter timer code"},
                                     {"mnuMacClick", &MacroEditor::txtdblClick, "'Enter dblClick code"}};

// Opens the file for appending (made when missing) and adds one line holding a blank. A
// read-only file is left as it is, and so is anything other than a regular file (a pipe would
// hold the program in the open).
void appendBlankLine(const QString& nativePath)
{
    QFile f;
    if (ReplacingFile::isReadOnly(nativePath) || openFileToAppend(nativePath, f) != FileFault::None) {
        if (!QFileInfo(QFileInfo(nativePath).absolutePath()).isDir())
            throw RunError(RunError::PathNotFound);
        throw RunError(RunError::PermissionDenied);
    }
    if (f.write(" \r\n", 3) != 3 || !f.flush())
        throw RunError(RunError::DeviceIOError);
    f.close();
}

}  // namespace

QString MacroEditor::macroFolder() const
{
    const QString& name = cdlMacro.FileName;
    const qsizetype last = std::max(name.lastIndexOf(u'\\'), name.lastIndexOf(u'/'));
    return last < 0 ? QString() : name.left(last + 1);
}

QString MacroEditor::mediaFolder() const { return m_app.paths().programDir() + QStringLiteral("media\\"); }

QString MacroEditor::pathRewrite(QString text) const
{
    text.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    text = Paths::replacePathPart(text, mediaFolder(), {}, Paths::Letters::AnyCase);
    return Paths::replacePathPart(text, macroFolder(), kPathMarker, Paths::Letters::AnyCase);
}

QString MacroEditor::trapSwitched(const QString& text, bool trapOn, bool nameLines)
{
    auto refused = [nameLines](QStringView line) {
        return trapRefusesAny(line) || (nameLines && (containsCI(line, kPathMarker) || containsCI(line, u"(ME)")));
    };
    // CR and LF pass the trap: a text without such lines is left as it is, line ends and all.
    if (!refused(text))
        return text;
    // The box takes CR LF, a CR alone and an LF alone as line ends alike.
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    const QStringList lines = t.split(u'\n');
    QStringList out;
    bool off = false;
    for (qsizetype i = 0; i < lines.size();) {
        // A switch line inside a joined line would become part of it.
        qsizetype end = i + 1;
        while (end < lines.size() && lines.at(end - 1).endsWith(kJoined))
            ++end;
        bool bad = false;
        for (qsizetype k = i; k < end && !bad; ++k)
            bad = refused(lines.at(k));
        if (bad && !off)
            out << QStringLiteral("!ERRT OFF");
        else if (!bad && off && trapOn)
            out << QStringLiteral("!ERRT ON");
        off = bad;
        for (; i < end; ++i)
            out << lines.at(i);
    }
    if (off && trapOn)
        out << QStringLiteral("!ERRT ON");
    return out.join(QStringLiteral("\r\n"));
}

QString MacroEditor::trapSwitchedSection(const QString& text) const
{
    // As the macro runs from this file, "(PATH)" becomes its folder and "(ME)" its name.
    return trapSwitched(text, m_app.shell().isChecked(QStringLiteral("mnuErrT")), trapRefusesAny(cdlMacro.FileName));
}

bool MacroEditor::objectsToBuild()
{
    const Objects& o = m_app.objects();
    if (o.table().ObjCount > 0)
        return true;
    for (const QString* code : {&o.oBackCode, &o.oAnalogCode, &o.oMessageCode, &o.oResetCode, &o.PTimer[0].tag,
                                &o.PTimer[1].tag})
        if (!code->isEmpty())
            return true;
    return false;
}

void MacroEditor::buildObjects(bool pageButton)
{
    // Each step that fails is logged and the next one runs on the text as it then stands.
    const QString& proc = pageButton ? kObjectsProc : kBuildProc;
    auto step = [&](const std::function<QString(const QString&)>& change) {
        trapped(m_app, proc, [&] { setBoxText(txtObjects, change(boxText(txtObjects))); });
    };
    const PlotFileHooks& files = m_app.plotFiles().hooks;
    if (pageButton)
        step([](const QString&) { return QString(); });
    bool any = false;
    trapped(m_app, proc, [&] { any = objectsToBuild(); });
    if (!any)
        return;
    step([&](const QString&) { return files.BuildObj ? files.BuildObj(false) : QString(); });

    step([](QString t) { return t.replace(QStringLiteral("\\\\"), QStringLiteral("\\")); });
    const bool hasFolder = !macroFolder().isEmpty();
    if (hasFolder || !pageButton)
        step([&](const QString& t) { return Paths::replacePathPart(t, mediaFolder(), {}, Paths::Letters::AnyCase); });
    if (hasFolder) {
        step([&](const QString& t) {
            return Paths::replacePathPart(t, macroFolder(), kPathMarker, Paths::Letters::AnyCase);
        });
        // The macro file is made to exist (an untitled macro's default file too), so that it
        // has a short form: one line holding a blank goes at its end.
        step([&](const QString& t) {
            appendBlankLine(nativeFileName());
            return t;
        });
        // Without a short form of the file (it could not be made) there is nothing to replace.
        step([&](const QString& t) {
            return Paths::replacePathPart(t, shortFolder(nativeFileName()), kPathMarker, Paths::Letters::AnyCase);
        });
    }
    if (hasFolder || pageButton) {
        if (pageButton)
            step([](const QString& t) { return trim(t); });
        // Each line of an object's code becomes a line of its own, joined on by "(;)".
        step([](QString t) { return t.replace(QStringLiteral("(ER)"), QStringLiteral("(;)\r\n")); });
    }
    step([&](const QString& t) { return trapSwitchedSection(t); });
}

QString MacroEditor::drawingsText(QString t) const
{
    // Entries 0 through the count, each as the line that stores it again when the macro runs.
    const DrawList& list = m_app.drawing().list;
    if (list.DrawListCount() > 0)
        for (int i = 0; i <= list.DrawListCount(); ++i)
            t += QStringLiteral("\r\n") + list.entryLine(i);
    return trapSwitchedSection(pathRewrite(t));
}

QString MacroEditor::buttonsText() const
{
    QString t;
    for (int i = 0; i <= 12; ++i)
        t += QStringLiteral("!BUTC ") + m_app.optionValues().buttonDefinition(i) + QStringLiteral("\r\n");
    return trapSwitchedSection(pathRewrite(t));
}

void MacroEditor::buildInit()
{
    m_app.state().Saving = false;  // the macro form of the settings text
    setBoxText(txtInit, trapSwitchedSection(pathRewrite(m_app.plotFiles().BuildData())));
}

void MacroEditor::BuildMac()
{
    trapped(m_app, kBuildProc, [this] {
        if (m_app.drawing().list.DrawListCount() > 0)
            setBoxText(txtConstDraw, drawingsText(QStringLiteral("!CLRC")));
    });
    buildObjects(false);
    for (const Placeholder& p : kPlaceholders) {
        trapped(m_app, kBuildProc, [&] {
            QPlainTextEdit* b = this->*p.box;
            if (m_app.shell().isChecked(QLatin1String(p.menuItem)) && trim(boxText(b)).isEmpty())
                setBoxText(b, QLatin1String(p.text));
        });
    }
    trapped(m_app, kBuildProc, [this] { setBoxText(txtButtons, buttonsText()); });
    // Last: the settings text calls the routines of the sections that now hold text.
    trapped(m_app, kBuildProc, [this] { buildInit(); });
}

void MacroEditor::cmdInitGet_Click() { buildInit(); }

void MacroEditor::cmdPOBJGet_Click() { buildObjects(true); }

void MacroEditor::cmdbuttonUpdate_Click() { setBoxText(txtButtons, buttonsText()); }

void MacroEditor::cmdDCONSTUpdate_Click()
{
    txtConstDraw->clear();
    setBoxText(txtConstDraw, drawingsText(chkCLRC->isChecked() ? QStringLiteral("!CLRC") : QString()));
}

void MacroEditor::cmdUpdateVar_Click()
{
    txtVariables->clear();
    QString t = chkClearVar->isChecked() ? QStringLiteral("!CVAR\r\n") : QString();
    const MacroVars& v = m_app.macro().vars();
    for (int i = 0; i < std::clamp(v.MacVarCount, 0, MacroVars::kNameCount); ++i)
        t += QStringLiteral("!MVAR ") + v.MacVarNames.at(size_t(i)) + QStringLiteral("\r\n");
    setBoxText(txtVariables, trapSwitchedSection(t));
}

}  // namespace tw
