// The folders of src/ are layers: a folder includes only from the layers below it, and engines
// reach windows only through widget-free interfaces and hooks. A stray include is how a layer
// starts to lean on the one above, so each rule is checked on the sources themselves.

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>

namespace {

// Every line of the files under src/<folder> that `pattern` matches, as "file:line: " and the
// first captured text (the whole match when it captures none).
QStringList linesOf(const QString& folder, const QRegularExpression& pattern)
{
    QStringList out;
    const QString root = QStringLiteral(TW_SOURCE_DIR "/") + folder;
    QDirIterator it(root, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        int n = 0;
        while (!f.atEnd()) {
            const QString line = QString::fromUtf8(f.readLine());
            ++n;
            const auto m = pattern.match(line);
            if (m.hasMatch())
                out << path.mid(int(qstrlen(TW_SOURCE_DIR)) + 1) + u':' + QString::number(n) + QStringLiteral(": ") +
                           m.captured(pattern.captureCount() > 0 ? 1 : 0);
        }
    }
    return out;
}

// Every `#include "…"` of the files under src/<folder>, as "file:line: header".
QStringList includesOf(const QString& folder)
{
    static const QRegularExpression inc(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+)\""));
    return linesOf(folder, inc);
}

}  // namespace

class TstLayering : public QObject {
    Q_OBJECT
private slots:
    void sourcesAreThere()
    {
        // Guards the rules below against passing on an empty tree.
        QVERIFY(!includesOf(QStringLiteral("plot")).isEmpty());
        QVERIFY(!includesOf(QStringLiteral("interpreter")).isEmpty());
        QVERIFY(!includesOf(QStringLiteral("maceditor")).isEmpty());
    }

    // folder, a regular expression of headers it must not include, files of the folder that may
    void forbidden_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("allowed");
        QTest::newRow("plot: no interpreter, windows, objects")
            << "plot" << "^(interpreter|ui|objects|objeditor|maceditor)/" << "";
        // The plot keeps every channel's trace state and reaches the drawing code only through
        // the interfaces it declares (its hooks, ChannelDrawing).
        QTest::newRow("plot: no drawing") << "plot" << "^drawing/" << "";
        QTest::newRow("drawing: no interpreter, windows, objects")
            << "drawing" << "^(interpreter|ui|objects|objeditor|maceditor)/" << "";
        // The picture readers ask the folder test of core/FolderGuard.h; files/ sits above drawing.
        QTest::newRow("drawing: nothing from files") << "drawing" << "^files/" << "";
        // The macro values read the drawing window; a drawing line runs a macro through its hook.
        QTest::newRow("drawing: nothing from macro") << "drawing" << "^macro/" << "";
        // The macro values read the lines the pass kept through core/LineState.h.
        QTest::newRow("macro: nothing from interpreter") << "macro" << "^interpreter/" << "";
        // App sets the data log's hook into the pass; the log replays and the plot-file reader run
        // a pass through the plot's hook.
        QTest::newRow("files: nothing from interpreter") << "files" << "^interpreter/" << "";
        QTest::newRow("link: no plot, drawing, interpreter, macro, files")
            << "link" << "^(plot|drawing|interpreter|macro|files|objects|objeditor|maceditor)/" << "";
        // Engines write to and read the log list through core/LogList.h.
        for (const char* folder : {"interpreter", "macro", "link", "files"})
            QTest::newRow(qPrintable(QStringLiteral("%1: the log list, not the log window").arg(QLatin1String(folder))))
                << folder << "^ui/LogWindow\\.h$" << "";
        QTest::newRow("objects: the object host, not the windows")
            << "objects" << "^(ui|objeditor|maceditor)/|^app/MainWindow\\.h$" << "";
        QTest::newRow("core: nothing but core")
            << "core" << "^(app|link|plot|drawing|macro|files|interpreter|objects|ui|objeditor|maceditor|platform)/" << "";
        QTest::newRow("platform: nothing above core")
            << "platform" << "^(link|plot|drawing|macro|files|interpreter|objects|ui|app)/" << "";
        // The engines read the options through their widget-free interface, link/Options.h; the
        // dialog, its pages, the button bar and the button editor are windows in ui/options/.
        const QString dialog = QStringLiteral("^ui/options/");
        for (const char* engine : {"link", "plot", "drawing", "interpreter", "macro", "files", "objects"})
            QTest::newRow(qPrintable(QLatin1String(engine) + QStringLiteral(": no options dialog")))
                << QString::fromLatin1(engine) << dialog << "";
        // The engines read and set check marks, buttons and panels through core/Shell.h.
        for (const char* engine : {"plot", "drawing"})
            QTest::newRow(qPrintable(QLatin1String(engine) + QStringLiteral(": the shell, not the main window")))
                << QString::fromLatin1(engine) << "^app/MainWindow\\.h$" << "";
        // The macro editor is a window: it reaches the program through App and the shell, not the
        // main window; nothing below it, nor the other windows, includes it.
        QTest::newRow("maceditor: App, not the rest of app")
            << "maceditor" << "^app/(?!App\\.h$)" << "";
        for (const char* folder : {"interpreter", "macro", "files", "objects", "ui"})
            QTest::newRow(qPrintable(QLatin1String(folder) + QStringLiteral(": no macro editor")))
                << QString::fromLatin1(folder) << "^maceditor/" << "";
        // The engines that drive the windows reach them through core/Shell.h, core/Dialogs.h,
        // core/Windows.h, core/LogList.h and link/Options.h; the player reaches its window through
        // the view that App sets. No window lives in an engine folder.
        const QString windows = QStringLiteral("^(app/MainWindow\\.h|ui/.*)$");
        for (const char* engine : {"link", "interpreter", "macro", "files"})
            QTest::newRow(qPrintable(QLatin1String(engine) + QStringLiteral(": no main window or windows")))
                << QString::fromLatin1(engine) << windows << "";
        // The engines reach the program through core/EngineContext.h, which App implements, so
        // that the include map runs one way, windows on top.
        for (const char* engine : {"link", "plot", "drawing", "macro", "files", "interpreter", "objects", "platform"})
            QTest::newRow(qPrintable(QLatin1String(engine) + QStringLiteral(": nothing from app")))
                << QString::fromLatin1(engine) << "^app/" << "";
    }
    void forbidden()
    {
        QFETCH(QString, folder);
        QFETCH(QString, pattern);
        QFETCH(QString, allowed);
        const QRegularExpression bad(pattern);
        const QRegularExpression ok(allowed.isEmpty() ? QStringLiteral("(?!)") : allowed);
        QStringList found;
        for (const QString& entry : includesOf(folder)) {
            const QString file = entry.section(u':', 0, 0);
            const QString header = entry.section(QStringLiteral(": "), 1);
            if (bad.match(header).hasMatch() && !ok.match(file).hasMatch())
                found << entry;
        }
        if (!found.isEmpty())
            QFAIL(qPrintable(QStringLiteral("includes across the layers:\n  ") + found.join(QStringLiteral("\n  "))));
    }

    // The folders from the ground up: a folder includes from those before it. An include of a
    // folder after it runs back up the map, and only the pairs below may, each for its reason.
    void foldersRunOneWay()
    {
        const QStringList order{u"core"_qs,  u"platform"_qs, u"link"_qs,        u"plot"_qs,      u"drawing"_qs,
                                u"macro"_qs, u"files"_qs,    u"interpreter"_qs, u"objects"_qs,   u"ui"_qs,
                                u"maceditor"_qs, u"objeditor"_qs, u"app"_qs};
        struct Up {
            const char* from;
            const char* to;
            const char* why;
        };
        const Up allowed[] = {
            {"ui", "app", "the windows reach the program through App itself"},
            {"maceditor", "app", "the macro editor reaches the program through App itself"},
            {"objeditor", "app", "the object editor reaches the program through App itself"},
        };
        // Every folder of src/ has its place, so that a new one cannot slip by.
        QDirIterator dirs(QStringLiteral(TW_SOURCE_DIR), QDir::Dirs | QDir::NoDotAndDotDot);
        while (dirs.hasNext()) {
            const QString folder = QFileInfo(dirs.next()).fileName();
            QVERIFY2(order.contains(folder), qPrintable(folder));
        }
        QStringList found;
        for (const QString& folder : order)
            for (const QString& entry : includesOf(folder)) {
                const QString to = entry.section(QStringLiteral(": "), 1).section(u'/', 0, 0);
                if (!order.contains(to) || order.indexOf(to) <= order.indexOf(folder))
                    continue;
                const bool ok = std::any_of(std::begin(allowed), std::end(allowed), [&](const Up& u) {
                    return folder == QLatin1String(u.from) && to == QLatin1String(u.to);
                });
                if (!ok)
                    found << entry;
            }
        if (!found.isEmpty())
            QFAIL(qPrintable(QStringLiteral("includes running back up:\n  ") + found.join(QStringLiteral("\n  "))));
    }

    // Calls that would lean on a layer's neighbour through its back door, as folder, a regular
    // expression of code lines and files of the folder that may hold them.
    void forbiddenCalls_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("allowed");
        // A "!POBJ" line reaches the objects through the interpreter's own hook; the drawing's
        // hooks into the objects and the macro engine are the drawing keywords'.
        QTest::newRow("interpreter: the object instruction through its own hook")
            << "interpreter" << "\\bhooks\\.(PlotObj|objectPictures|MACR)\\b" << "";
        // The link and the options it keeps are widget-free: the values stay in the dialog's
        // boxes, which the link reaches through link/Options.h.
        QTest::newRow("link: no widgets")
            << "link" << "^\\s*#\\s*include\\s*<(QtWidgets/|Q[A-Za-z]*(Widget|Edit|Box|Button|Dialog|Label|Slider)\\b)"
            << "";
        // What differs by object kind belongs to the kind: only the kind's file, the registry and
        // the editor's page file name a kind's keyword.
        for (const char* folder : {"objects", "objeditor", "app", "ui", "macro", "files", "interpreter", "maceditor"})
            QTest::newRow(qPrintable(QLatin1String(folder) + QStringLiteral(": no kind keyword outside the kind")))
                << QString::fromLatin1(folder) << "\"POBJ:O[A-Z]+\""
                << "^objects/([A-Za-z]+Kinds?|KindRegistry)\\.cpp$|^objeditor/KindPages\\.cpp$";
    }
    void forbiddenCalls()
    {
        QFETCH(QString, folder);
        QFETCH(QString, pattern);
        QFETCH(QString, allowed);
        const QRegularExpression ok(allowed.isEmpty() ? QStringLiteral("(?!)") : allowed);
        QStringList found;
        for (const QString& entry : linesOf(folder, QRegularExpression(pattern)))
            if (!ok.match(entry.section(u':', 0, 0)).hasMatch())
                found << entry;
        if (!found.isEmpty())
            QFAIL(qPrintable(QStringLiteral("calls across the layers:\n  ") + found.join(QStringLiteral("\n  "))));
    }

    // Names, keys and keywords are upper-cased by the one rule of the text helpers (ucase),
    // letter for letter: Qt's own upper case of a text turns "ß" into "SS", and the name no
    // longer names its file.
    void oneUpperCaseRule()
    {
        const QRegularExpression allowed(QStringLiteral("^core/TextBytes\\.cpp$"));
        QStringList found;
        for (const QString& entry : linesOf(QString(), QRegularExpression(QStringLiteral("\\.toUpper\\(\\)"))))
            if (!allowed.match(entry.section(u':', 0, 0)).hasMatch())
                found << entry;
        if (!found.isEmpty())
            QFAIL(qPrintable(QStringLiteral("upper-cased past the rule:\n  ") + found.join(QStringLiteral("\n  "))));
    }

    // Names, keys and keywords are matched without regard to case by the one rule of the text
    // helpers (equalsCI, containsCI, instrCI, startsWithCI, endsWithCI, replacedCI: the ucase
    // forms equal). Qt's case-blind compares fold letters ("ẞ" is "ß" to them, the Kelvin sign
    // "k", and "ı" no "I"), so a name compared by them is found on one road and not on another.
    void oneCaseBlindRule()
    {
        const QRegularExpression caseBlind(QStringLiteral(
            "(Qt::CaseInsensitive|CaseInsensitiveOption|\\(\\?i\\)|toCaseFolded|Qt::MatchFixedString|"
            "Qt::MatchContains|Qt::MatchStartsWith|Qt::MatchEndsWith|\\.toLower\\(\\))"));
        struct Allowed {
            const char* file;
            const char* what;
            const char* why;
        };
        const Allowed allowed[] = {
            {"core/TextBytes.cpp", "", "the rule itself"},
            {"interpreter/instructions/ProgramInstructions.cpp", "Qt::CaseInsensitive",
             "a file's suffix judged as the system's opener judges it, to keep programs from being run"},
            {"ui/Toolbar.cpp", ".toLower()", "names a picture of the resources, no compare"},
            {"interpreter/instructions/FileInstructions.cpp", ".toLower()",
             "the name a written file is given, no compare"},
        };
        QStringList found;
        for (const QString& entry : linesOf(QString(), caseBlind)) {
            const QString file = entry.section(u':', 0, 0);
            const QString what = entry.section(QStringLiteral(": "), 1);
            const bool ok = std::any_of(std::begin(allowed), std::end(allowed), [&](const Allowed& a) {
                return file == QLatin1String(a.file) && (!*a.what || what == QLatin1String(a.what));
            });
            if (!ok)
                found << entry;
        }
        if (!found.isEmpty())
            QFAIL(qPrintable(QStringLiteral("matched without regard to case past the rule:\n  ")
                             + found.join(QStringLiteral("\n  "))));
    }
};

QTEST_GUILESS_MAIN(TstLayering)
#include "tst_layering.moc"
