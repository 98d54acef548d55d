// The editor's commands on the table as a whole, the current object's widget and the main
// window's state: delete, clear all, clear a list or the images, the font, lock and unlock,
// the macro editor, the Media tab's folder shortcuts and the analog-data mirror.

#include "objeditor/ObjectEditor.h"

#include "app/App.h"
#include "core/Dialogs.h"
#include "core/ErrorLog.h"
#include "core/Paths.h"
#include "core/RunError.h"
#include "core/Shell.h"
#include "core/TextNum.h"
#include "link/ReceiveBuffer.h"
#include "link/ReceiveQueue.h"
#include "maceditor/MacroEditor.h"
#include "objeditor/KindPage.h"
#include "objects/Objects.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace tw {

void ObjectEditor::wireCommands()
{
    connect(cmdDel, &QPushButton::clicked, this, [this] { cmdDel_Click(); });
    connect(cmdDelPOBJ, &QPushButton::clicked, this, [this] { cmdDelPOBJ_Click(); });
    connect(cmdClrList, &QPushButton::clicked, this, [this] { cmdClrList_Click(); });
    connect(cmdFont, &QPushButton::clicked, this, [this] { cmdFont_Click(); });
    connect(chkUnlock, &QCheckBox::clicked, this, [this] { chkUnlock_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(chkUseA, &QCheckBox::clicked, this, [this] { chkUseA_Click(); });
}

void ObjectEditor::cmdDel_Click()
{
    ObjectTable& t = m_app.objects().table();
    // The object listed as the question is asked. Lines run while it waits: they may make,
    // delete or rename objects and rebuild the list, so the answer goes to that same object, found
    // again by its control. One made meanwhile under its name or at its place is another object
    // and stays. Only an object entry can be deleted; a stale choice never reaches a freed record.
    const bool listed = t.ObjCurrent >= 1 && t.ObjCurrent <= t.ObjCount;
    const int askedAt = t.ObjCurrent;
    const unsigned askedIn = t.generation();
    const std::weak_ptr<ObjectControl> askedFor = listed ? t.record(askedAt).control : nullptr;
    if (!m_app.dialogs().msgBoxYesNo(QStringLiteral("Delete listed object?")))
        return;
    if (!listed || t.ObjCount == 0)
        return;
    int index = 0;
    if (t.generation() == askedIn) {
        index = askedAt;  // nothing was made, removed or renamed meanwhile
    } else if (const std::shared_ptr<ObjectControl> control = askedFor.lock()) {
        for (int i = 1; i <= t.ObjCount && index == 0; ++i)
            if (t.record(i).control == control)
                index = i;
    }
    if (index < 1 || index > t.ObjCount)
        return;  // gone meanwhile
    const QString proc = QStringLiteral("frmobjset cmdDel  ");
    if (!guardEntry(m_app, proc, [&] { m_app.objects().removeObject(index); }))
        guardEntry(m_app, proc, [&] { t.removeAt(index); });
    t.ObjCurrent = t.ObjCount;
    // The typed edits belonged to the deleted object: none may land on the one shown next.
    editPending = false;
    if (t.ObjCount == 0) {
        // No object left: the five special entries, "oReset" chosen.
        guardEntry(m_app, proc, [&] {
            listFilling = true;
            refillList();
            listFilling = false;
            selectEntry(4);
        });
        return;
    }
    guardEntry(m_app, proc, [&] { Load_object(0); });
}

void ObjectEditor::cmdDelPOBJ_Click()
{
    if (!m_app.dialogs().msgBoxYesNo(QStringLiteral("Clear all Plot Objects?")))
        return;
    addRaw(m_app, QStringLiteral("!POBJ Clear"));
    txtPPERX->setText(QStringLiteral("100"));
    txtPPERY->setText(QStringLiteral("100"));
}

void ObjectEditor::cmdClrList_Click()
{
    // The kind's page clears what it shows; each step that fails is passed over silently.
    PlotObjRec* rec = nullptr;
    try {
        rec = &current();
    } catch (...) {
        return;
    }
    if (const KindPage* page = pageOf(*rec); page && page->clear)
        page->clear(*this, *rec);
}

void ObjectEditor::cmdFont_Click()
{
    // The font is picked for the object the list shows. Lines run while the picker waits: they
    // may remove it, or clear the objects and make others. The choice then belongs to nothing
    // shown and is dropped: applied, it would land on another object or fail on none.
    const ObjectTable& t = m_app.objects().table();
    const auto listed = [&]() -> std::shared_ptr<ObjectControl> {
        const int i = drpObjects->currentIndex() - 4;
        return i >= 1 && i <= t.ObjCount ? t.record(i).control : nullptr;
    };
    const int entry = drpObjects->currentIndex();
    const std::weak_ptr<ObjectControl> askedFor = listed();
    const bool wasListed = !askedFor.expired();
    QFont font = txtFont->font();
    const bool chosen = m_app.dialogs().chooseFont(font);
    if (wasListed && (drpObjects->currentIndex() != entry || askedFor.expired() || listed() != askedFor.lock()))
        return;
    if (chosen)
        txtFont->setFont(font);
    if (chkAutoSet->isChecked())
        OK_Click(0);
}

void ObjectEditor::chkUnlock_Click()
{
    m_app.rawdatain().prepend(chkUnlock->isChecked() ? QStringLiteral("!POBJ unlock\r") : QStringLiteral("!POBJ lock\r"));
}

void ObjectEditor::cmdSave_Click()
{
    MacroEditor& mac = m_app.macroEditor();
    mac.showModeless();
    QCoreApplication::processEvents();
    mac.mnuNew_Click();
    mac.mnuUpdateAll_Click();
}

namespace {

// Points the lists at the primary folder, else at the fallback; a failed fallback is logged.
void shortcut(ObjectEditor& ed, App& app, const std::function<QString()>& primary, const QString& fallback,
              const QString& proc)
{
    try {
        ed.setMediaFolder(primary());
        return;
    } catch (...) {
    }
    guardEntry(app, proc, [&] { ed.setMediaFolder(fallback); });
}

}  // namespace

void ObjectEditor::Command1_Click()
{
    const QString dir = m_app.paths().programDir();
    shortcut(
        *this, m_app,
        [this] {
            // The current macro file's folder: its name upper-cased, without its upper-cased title.
            const QString full = ucase(m_app.shell().CommonDialog2.FileName);
            const qsizetype cut = std::max(full.lastIndexOf(u'\\'), full.lastIndexOf(u'/'));
            const QString title = full.mid(cut + 1);
            QString folder = full;
            if (!title.isEmpty())
                folder.remove(title);
            if (folder.isEmpty())
                throw RunError(RunError::PathNotFound);
            return m_app.paths().toNative(folder);
        },
        Paths::resolveCase(dir + QStringLiteral("Macro/")), QStringLiteral("frmObjSet Command1  "));
}

void ObjectEditor::Command2_Click()
{
    const QString dir = m_app.paths().programDir();
    shortcut(
        *this, m_app, [&] { return Paths::resolveCase(dir + QStringLiteral("media")); },
        Paths::resolveCase(dir + QStringLiteral("Media/")), QStringLiteral("frmobjSet Command2  "));
}

void ObjectEditor::Command3_Click()
{
    const QString dir = m_app.paths().programDir();
    shortcut(
        *this, m_app, [&] { return Paths::resolveCase(dir + QStringLiteral("data")); },
        Paths::resolveCase(dir + QStringLiteral("data/")), QStringLiteral("frmobjset command3  "));
}

void ObjectEditor::chkUseA_Click() { m_app.shell().setChecked(QStringLiteral("mnuUseA"), chkUseA->isChecked()); }

}  // namespace tw
