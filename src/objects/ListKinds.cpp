// List objects ("OLIST", the control array `lstobj`) and drop-downs ("ODROP", `dropObj`): their
// creation, their SET steps and their events. A list's value follows its selection and its code
// runs on a double click; a drop-down's code runs when an entry is picked and whenever it loses
// the focus, when a typed text that is no entry yet becomes one.

#include "core/EngineContext.h"
#include "core/ErrorLog.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "link/FieldSplit.h"
#include "objects/ListControls.h"
#include "objects/ObjectHost.h"
#include "objects/Objects.h"
#include "objects/ObjectValues.h"
#include "objects/ObjectsText.h"
#include "plot/PictureBox.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTimer>

namespace tw {

QStringList EntryControl::entries() const
{
    QStringList out;
    const int n = count();
    out.reserve(n);
    for (int row = 0; row < n; ++row)
        out << entry(row);
    return out;
}

int EntryControl::findEntry(const QString& text, bool anyCase) const
{
    const int n = count();
    for (int row = 0; row < n; ++row)
        if (anyCase ? equalsCI(entry(row), text) : entry(row) == text)
            return row;
    return -1;
}

void EntryControl::select(int row, int was)
{
    if (row < -1 || row >= count())
        throw RunError(RunError::InvalidPropertyValue);
    setSelected(row);
    if (row >= 0 && row != was && clicked)
        clicked();
}

namespace {

// The list of `lstobj`. Its presses and releases stay with it; only the left button selects.
class ObjectList : public QListWidget {
public:
    using QListWidget::QListWidget;
    std::function<void()> doubleClicked;
    std::function<void(QMouseEvent*)> released;

    // Makes the selected entry the current one and brings it into view, after the events
    // waiting now (once for many selections).
    void followSelection()
    {
        if (m_followPending)
            return;
        m_followPending = true;
        QTimer::singleShot(0, this, [this] {
            m_followPending = false;
            const QModelIndexList s = selectionModel()->selectedIndexes();
            if (s.isEmpty())
                return;
            const QSignalBlocker quiet(this);
            selectionModel()->setCurrentIndex(s.first(), QItemSelectionModel::NoUpdate);
            scrollTo(s.first());
        });
    }

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            QListWidget::mousePressEvent(e);
        e->accept();
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        QListWidget::mouseReleaseEvent(e);
        e->accept();
        if (released)
            released(e);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        QListWidget::mouseDoubleClickEvent(e);
        e->accept();
        if (e->button() == Qt::LeftButton && doubleClicked)
            doubleClicked();
    }

private:
    bool m_followPending = false;
};

// The editable box of `dropObj`. Opening its own list, or another window's activation, is no loss
// of focus. Typing completes nothing: only a pick selects an entry.
class ObjectDrop : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> lostFocus;

protected:
    void focusOutEvent(QFocusEvent* e) override
    {
        QComboBox::focusOutEvent(e);
        // The list opening moves the focus into it in two steps, the second of another reason;
        // another window taking the focus leaves the box the focus of its own window.
        const bool kept = e->reason() == Qt::PopupFocusReason || e->reason() == Qt::ActiveWindowFocusReason
                          || view()->isVisible();
        if (!kept && lostFocus)
            lostFocus();
    }
};

class ListControl final : public EntryControl {
public:
    using EntryControl::EntryControl;
    int addLimit() const override { return 5000; }
    bool listSelects() const override { return false; }
    // The widget may outlive its record (it goes with its window): its handlers go first.
    ~ListControl() override
    {
        QObject::disconnect(selectionLink);
        if (auto* l = static_cast<ObjectList*>(widget())) {
            l->doubleClicked = nullptr;
            l->released = nullptr;
        }
    }
    QMetaObject::Connection selectionLink;

    QListWidget& list() const { return static_cast<QListWidget&>(live()); }
    // The selected entry, "" when none is.
    QString text() const override
    {
        const int row = selected();
        return row < 0 ? QString() : entry(row);
    }
    // Selects the first entry equal to `text` (any letter case), or none.
    void setText(const QString& text) override { select(findEntry(text)); }
    int count() const override { return list().count(); }
    QString entry(int row) const override { return list().item(row)->text(); }
    int selected() const override
    {
        const QModelIndexList s = list().selectionModel()->selectedIndexes();
        return s.isEmpty() ? -1 : s.first().row();
    }
    void insertEntry(int row, const QString& text) override
    {
        const QSignalBlocker quiet(list());
        list().insertItem(row, text);
    }
    void removeEntry(int row) override
    {
        const QSignalBlocker quiet(list());
        delete list().takeItem(row);
    }
    void clearEntries() override
    {
        const QSignalBlocker quiet(list());
        list().clear();
    }

protected:
    void setSelected(int row) override
    {
        auto& l = static_cast<ObjectList&>(list());
        const QSignalBlocker quiet(l);
        if (row < 0) {
            l.setCurrentRow(-1);
            l.clearSelection();
            return;
        }
        // Only the selection now; the current entry follows and is scrolled to once the
        // instructions waiting have run: at once, each line a device sends would lay out every
        // entry again.
        const bool updating = l.updatesEnabled();
        l.setUpdatesEnabled(false);
        l.selectionModel()->select(l.model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
        l.setUpdatesEnabled(updating);
        l.followSelection();
    }
};

class DropControl final : public EntryControl {
public:
    using EntryControl::EntryControl;
    int addLimit() const override { return 1000; }
    bool listSelects() const override { return true; }
    // The widget may outlive its record (it goes with its window): its handlers go first.
    ~DropControl() override
    {
        QObject::disconnect(selectionLink);
        if (auto* b = static_cast<ObjectDrop*>(widget()))
            b->lostFocus = nullptr;
    }
    // A removed box that held the focus loses it on its way out: that is no leaving of the box.
    void unload() override
    {
        if (auto* b = static_cast<ObjectDrop*>(widget()))
            b->lostFocus = nullptr;
        EntryControl::unload();
    }
    QMetaObject::Connection selectionLink;

    QComboBox& box() const { return static_cast<QComboBox&>(live()); }
    // The text shown in the field, typed or picked.
    QString text() const override { return box().currentText(); }
    // Shows `text` and selects the first entry equal to it (any letter case), or none.
    void setText(const QString& text) override
    {
        const int row = findEntry(text);
        select(row);
        if (row < 0)
            box().setEditText(text);
    }
    // The box is as high as its font makes it, whatever height it is given.
    void setPlace(const QRectF& place) override
    {
        EntryControl::setPlace(place);
        fitHeight();
    }
    void setFont(const QFont& f) override
    {
        EntryControl::setFont(f);
        fitHeight();
    }
    int count() const override { return box().count(); }
    QString entry(int row) const override { return box().itemText(row); }
    int selected() const override { return box().currentIndex(); }
    void insertEntry(int row, const QString& text) override
    {
        QComboBox& b = box();
        const Kept kept(b);
        b.insertItem(row, text);
    }
    void removeEntry(int row) override
    {
        QComboBox& b = box();
        const Kept kept(b, row);
        b.removeItem(row);
    }
    void clearEntries() override
    {
        const QSignalBlocker quiet(box());
        box().clear();
    }

protected:
    void setSelected(int row) override
    {
        const QSignalBlocker quiet(box());
        box().setCurrentIndex(row);
    }

private:
    void fitHeight()
    {
        QWidget& w = live();
        w.resize(w.width(), w.sizeHint().height());
    }
    // Qt selects an entry by itself when the first one arrives or the selected one goes; here
    // only a selection of the program's or the user's selects, and the field keeps its text.
    struct Kept {
        QComboBox& box;
        QSignalBlocker quiet;
        int before;
        bool loseSelection;
        QString shown;
        explicit Kept(QComboBox& b, int removedRow = -1)
            : box(b), quiet(b), before(b.currentIndex()),
              loseSelection(before < 0 || before == removedRow), shown(b.currentText())
        {
        }
        ~Kept()
        {
            if (loseSelection && box.currentIndex() >= 0)
                box.setCurrentIndex(-1);
            if (loseSelection && box.currentText() != shown)
                box.setEditText(shown);
        }
    };
};

// The row that was selected, counted after `removed` went (kGone when it was that one).
int shiftedRow(int before, int removed)
{
    if (before == removed)
        return EntryControl::kGone;
    return before > removed ? before - 1 : before;
}

std::shared_ptr<ObjectControl> makeList(Objects& objects, PictureBox* area)
{
    auto* list = new ObjectList(area);
    list->hide();
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(true);
    auto control = std::make_shared<ListControl>(list, area);
    EngineContext& app = objects.app();
    // The click: the value follows the selection, nothing else.
    const auto click = [&objects, &app, list] {
        guardEntry(app, QStringLiteral("frmmain.lstobj_Click"), [&] {
            ObjectTable& t = objects.table();
            for (int i = 1; i <= t.ObjCount; ++i)
                if (t.record(i).widget() == list)
                    t.record(i).value = t.record(i).control->text();
        });
    };
    control->clicked = click;
    control->selectionLink = QObject::connect(list, &QListWidget::itemSelectionChanged, list, click);
    list->doubleClicked = [&objects, &app, list] {
        guardEntry(app, QStringLiteral("frmmain.lstobj_DblClick"),
                   [&] { objects.action(list, Objects::CodeCaller::ListDoubleClick); });
    };
    list->released = [&objects, &app, list](QMouseEvent* e) {
        guardEntry(app, QStringLiteral("frmmain.lstobj_MouseUp"),
                   [&] { objects.editGesture(list, e->button(), e->modifiers()); });
    };
    return control;
}

// The drop-down's lost focus: its value and code, then the walk that finds the text among the
// entries (under `spanSuppress`, so that its selections run no code) or adds it.
void dropLostFocus(Objects& objects, DropControl& drop)
{
    QWidget* box = drop.widget();
    const QString value = drop.text();
    objects.action(
        box, Objects::CodeCaller::DropDown, [&](PlotObjRec& rec) { rec.value = value; }, false);
    ProgramState& st = objects.app().state();
    st.spanSuppress = true;
    const int row = drop.findEntry(value);
    if (row >= 0) {
        drop.select(row);
    } else {
        drop.appendEntry(value);
        drop.select(drop.count() - 1);
        drop.box().setEditText(value);
    }
    st.spanSuppress = false;
}

std::shared_ptr<ObjectControl> makeDrop(Objects& objects, PictureBox* area)
{
    auto* box = new ObjectDrop(area);
    box->hide();
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
    auto control = std::make_shared<DropControl>(box, area);
    EngineContext& app = objects.app();
    const auto click = [&objects, &app, box] {
        guardEntry(app, QStringLiteral("frmmain.dropObj_Click"), [&] {
            if (app.state().spanSuppress)
                return;
            objects.action(box, Objects::CodeCaller::DropDown,
                           [box](PlotObjRec& rec) { rec.value = box->currentText(); });
        });
    };
    control->clicked = click;
    control->selectionLink = QObject::connect(box, &QComboBox::currentIndexChanged, box, [click](int row) {
        if (row >= 0)
            click();
    });
    DropControl* drop = control.get();
    box->lostFocus = [&objects, &app, drop] {
        guardEntry(app, QStringLiteral("frmmain.dropObj_LostFocus"), [&] { dropLostFocus(objects, *drop); });
    };
    return control;
}

// Creation of either kind: fields 1 to 5, then the entries of fields 6 to 50 (empty ones
// skipped). A list is one unit higher than its field 4; a drop-down keeps its font's height.
void createEntries(Objects& objects, const QString& keyword, const QString& name)
{
    const bool isDrop = keyword == QLatin1String("ODROP");
    const ObjectKind* kind = objects.beginCreation(keyword);
    if (!kind)
        return;
    QStringList& f = objects.app().fields().ParsedFields;
    if (f[5].isEmpty())
        f[5] = QStringLiteral("9");
    // A drop-down's height is its font's: its field 4 is not read.
    if (isDrop)
        f[4] = numText(kind->defaultSize.height());
    const std::shared_ptr<ObjectControl> control = objects.newControl(*kind);
    auto& entries = static_cast<EntryControl&>(*control);
    const QRectF place = objects.place(entries);
    if (!isDrop)
        entries.setPlace(place.adjusted(0, 0, 0, 1));
    objects.showNew(entries);
    const qint16 baseSize = objects.baseFont(entries, f[5]);
    for (int k = 6; k <= 50; ++k)
        if (!f[k].isEmpty())
            entries.appendEntry(f[k]);
    const int index = objects.enter(control, name, *kind, place, [&](PlotObjRec& rec) {
        rec.fontSize = baseSize;
        if (isDrop)
            rec.heightPct = 0;
    });
    // The drop-down's selection runs its click handling for the record just entered.
    if (isDrop && entries.count() > 0)
        entries.select(entries.count() - 1);
    objects.table().record(index).value = entries.text();
}

// SET: the value v is shown and its entry selected; a value found among the entries ends the
// instruction (the objects after this one that the name pattern matches are not set); a new
// one is added (the oldest going beyond 1000 entries) and selected. A drop-down finds v only in
// its exact letter case: one that differs only by case leaves the last entry selected.
void setEntries(ObjectCall& call, PlotObjRec& rec, bool findsAnyCase)
{
    EntryControl* c = entryControlOf(rec);
    if (!c)
        throw RunError(RunError::ObjectNotSet);
    const QString v = call.field(1);
    call.step([&] { c->setText(v); });
    bool isEntry = false;
    call.step([&] {
        if (c->selected() < 0)
            c->appendEntry(v);
        else
            isEntry = c->findEntry(v, findsAnyCase) >= 0;
    });
    if (isEntry) {
        rec.value = c->text();
        call.ended = true;
        return;
    }
    int was = -1;
    call.step([&] {
        was = c->selected();
        if (c->count() > kSetEntryLimit) {
            c->removeEntry(0);
            was = shiftedRow(was, 0);
        }
    });
    call.step([&] { c->select(c->count() - 1, was); });
    call.step([&] { rec.value = c->text(); });
}

// The lines of either kind in the objects text: the entries on the creation line, or, when one
// holds ",", one ".Add=" line each. A list's place comes from its record, a drop-down's from its
// control.
void entriesText(ObjectsTextWriter& out, const PlotObjRec& r, const QString& nm, const char* head, bool list)
{
    const QString crLf = QStringLiteral("\r\n");
    out.step([&] {
        const QString g = list ? ObjectsTextWriter::geometry(r.leftPct, r.topPct, r.widthPct, r.heightPct)
                               : ObjectsTextWriter::geometry(ObjectsTextWriter::controlOf(r));
        return QLatin1String(head) + nm + u'=' + g;
    });
    QStringList entries;
    bool comma = false;
    out.step([&] {
        // No instruction reads a line break of an entry back: it stays on the line as a blank.
        for (const QString& e : ObjectsTextWriter::controlOf(r).entries()) {
            entries << ObjectsTextWriter::oneLine(e);
            comma = comma || e.contains(u',');
        }
        return QString();
    });
    const QString size = QString::number(r.fontSize);
    if (!comma) {
        out.step([&] { return u',' + size + u','; });
        for (qsizetype k = 0; k < entries.size(); ++k)
            out.step([&] {
                if (list)
                    return entries.at(k) + u',';
                return k == 0 ? entries.at(k) : u',' + entries.at(k);
            });
        out.step([&] { return crLf; });
    } else {
        out.step([&] { return u',' + size; });
        out.step([&] { return crLf; });
        for (const QString& e : std::as_const(entries))
            out.line([&] { return QStringLiteral("!POBJ ") + trim(nm) + QStringLiteral(".Add=") + e; });
    }
    out.fontLine(r, nm);
}

// The macro values ".I" (the selected entry, from 1; 0 none) and ".C" (the count).
bool entriesProperty(const PlotObjRec& rec, QStringView suffix, QString& value)
{
    auto entries = [&]() -> const EntryControl& {
        const EntryControl* c = entryControlOf(rec);
        if (!c)
            throw RunError(RunError::ObjectNotSet);
        return *c;
    };
    if (suffix == u".I") {
        value = QString::number(entries().selected() + 1);
        return true;
    }
    if (suffix == u".C") {
        value = QString::number(entries().count());
        return true;
    }
    return false;
}

void registerEntryKind(Objects& objects, const QString& keyword, const QString& array, const QString& sample,
                       QSizeF size, std::shared_ptr<ObjectControl> (*make)(Objects&, PictureBox*), const char* head,
                       bool setFindsAnyCase)
{
    ObjectKind k;
    k.keyword = keyword;
    k.array = array;
    k.sample = sample;
    k.defaultSize = size;
    k.makeControl = [&objects, make](PictureBox* area) { return make(objects, area); };
    k.create = [&objects, keyword](ObjectCall&, const QString& name) { createEntries(objects, keyword, name); };
    k.set = [&objects, setFindsAnyCase](ObjectCall& call, int index) {
        setEntries(call, objects.table().record(index), setFindsAnyCase);
    };
    k.clear = [&objects](ObjectCall&, int index) { entryControlOf(objects.table().record(index))->clearEntries(); };
    const bool list = make == makeList;
    k.writeText = [head, list](ObjectsTextWriter& out, const PlotObjRec& r, const QString& nm) {
        entriesText(out, r, nm, head, list);
    };
    k.property = entriesProperty;
    k.traits.heightFromFont = !list;
    objects.registerKind(std::move(k));
}

}  // namespace

EntryControl* entryControlOf(const PlotObjRec& rec) { return dynamic_cast<EntryControl*>(rec.control.get()); }

int entryRowAfterRemoval(int before, int removed) { return shiftedRow(before, removed); }

void registerListKinds(Objects& objects)
{
    registerEntryKind(objects, QStringLiteral("OLIST"), QStringLiteral("lstobj"), QStringLiteral("olist."),
                      QSizeF(15, 20), makeList, "!POBJ oList.", /*setFindsAnyCase=*/true);
    registerEntryKind(objects, QStringLiteral("ODROP"), QStringLiteral("dropObj"), QStringLiteral("odrop."),
                      QSizeF(15, 7), makeDrop, "!POBJ oDrop.", /*setFindsAnyCase=*/false);
}

}  // namespace tw
