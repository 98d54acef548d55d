#pragma once
// The controls of the two entry kinds, the list ("OLIST", `lstobj`) and the drop-down ("ODROP",
// `dropObj`), as the list sub-commands and SET see them: an ordered row of text entries with at
// most one selected. Rows count from 0 here; the instruction language counts from 1.

#include "objects/ObjectControl.h"

#include <functional>

namespace tw {

struct PlotObjRec;

class EntryControl : public ObjectControl {
public:
    using ObjectControl::ObjectControl;

    // The selected entry that was removed: no row equals it.
    static constexpr int kGone = -2;

    virtual int count() const = 0;
    virtual QString entry(int row) const = 0;
    // The selected row, -1 for none.
    virtual int selected() const = 0;
    // Edits of the entries made by the program: Qt's own signals stay quiet, and no entry
    // becomes selected by them.
    virtual void insertEntry(int row, const QString& text) = 0;
    void appendEntry(const QString& text) { insertEntry(count(), text); }
    virtual void removeEntry(int row) = 0;
    virtual void clearEntries() = 0;
    QStringList entries() const override;
    // The first row whose entry equals `text` (without regard to case, as equalsCI matches,
    // unless `anyCase` is false), -1 for none.
    int findEntry(const QString& text, bool anyCase = true) const;

    // The program's selection of `row` (-1 clears it; a row beyond the entries fails with
    // "Invalid property value"). It runs the click handling as a user's selection does when it
    // changed which entry is selected: `was` is the row selected before (in today's rows, -1
    // none, kGone when that entry was removed).
    void select(int row, int was);
    void select(int row) { select(row, selected()); }

    // The kind's click handling (the list's value, the drop-down's value and code).
    std::function<void()> clicked;

    // What the list sub-commands do by kind: ADD keeps at most this many entries (the oldest
    // goes), and LIST selects its first and then its last number (or selects none).
    virtual int addLimit() const = 0;
    virtual bool listSelects() const = 0;

protected:
    // Sets the selection with Qt's signals blocked.
    virtual void setSelected(int row) = 0;
};

// The entry control of a record, or null when the record is of another kind.
EntryControl* entryControlOf(const PlotObjRec& rec);

// The row selected `before`, counted after row `removed` went: kGone when it was that one.
int entryRowAfterRemoval(int before, int removed);

// SET keeps at most this many entries (the oldest goes).
constexpr int kSetEntryLimit = 1000;

}  // namespace tw
