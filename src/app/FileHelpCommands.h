#pragma once
// The File and Help menus as a command object: a new plot, saving and opening plot files (also
// the toolbar's "Save Plot" and "Open Plot"), snapshots, clipboard copies and printing (also
// "Camera" and "Print Plot"), the start-up and error switches, the end of the program, the help
// document, the project's web pages, the release notes and the About window. It wires its
// items and buttons itself; the handlers keep the program's names and forward to the engines.

#include <QPointer>
#include <QString>

namespace tw {

class AboutWindow;
class App;
class cDIBSection;

class FileHelpCommands {
public:
    explicit FileHelpCommands(App& app);
    FileHelpCommands(const FileHelpCommands&) = delete;
    FileHelpCommands& operator=(const FileHelpCommands&) = delete;

    // "&New Plot": asks before restoring the defaults and before clearing the plot objects.
    void mnuNew_Click();
    // "&Save Plot" and "&Open Plot"; `OpenPlot` reads the plot file named in CommonDialog1.
    void mnuFileSavePlot_Click();
    void mnuOpenPlot_Click();
    void OpenPlot();
    // `snapshot` writes the JPEG snapshot named `snapname` and gives back the file's name.
    void snapshot(QString& snapname);
    // "Take Snapshot" (the toolbar's "Camera"): a snapshot under the snapshot name, trimmed,
    // "Untilted" when that is empty; then pending events run once.
    void mnuSnapshot_Click();
    void mnuClipboard_Click();
    void mnuFilePrint_Click();
    // The open print job: "Print now" sends it, "Delete print job" drops it.
    void mnuPrintNow_Click();
    void mnuKillPrint_Click();
    // The shared picture converter of snapshots and object snapshots, made on first use.
    cDIBSection& SnapDib();
    void mnuFilePageSetup_Click();
    void mnuSize_Click();
    void mnuMultiPrint_Click();
    void mnuForm_Click();
    void mnuAutoConnect_Click();
    void mnuErrorStop_Click();
    void mnu_assoc_Click();
    void mnuFileExit_Click();
    void mnuHelpContents_Click();
    void mnuOnLine_Click();
    void mnuOnLineSamples_Click();
    void mnuUpdate_Click();
    void mnuNotes_Click();
    void mnuHelpAbout_Click();
    // The About window while it is open, else null.
    AboutWindow* frmAbout() const;

private:
    App& m_app;
    QPointer<AboutWindow> m_about;
};

}  // namespace tw
