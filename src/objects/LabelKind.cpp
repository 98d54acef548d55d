// Label objects ("OLABEL", the control array `lblObj`): a caption on the object area, wrapped
// at its width, transparent unless given a back colour other than 7. A click queues the
// object's code; the caption is the object's value, its line marks "\n" kept.

#include "core/EngineContext.h"
#include "core/ErrorLog.h"
#include "core/ProgramState.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "link/FieldSplit.h"
#include "objects/ObjectControl.h"
#include "objects/ObjectHost.h"
#include "objects/Objects.h"
#include "objects/ObjectValues.h"
#include "objects/ObjectsText.h"
#include "plot/PictureBox.h"

#include <QLabel>
#include <QMouseEvent>

namespace tw {

namespace {

// The label of `lblObj`: it reports every mouse release, then a click when the left button was
// pressed and released on it. Its presses and releases are its own: none reaches the object
// area behind it. A double click is one click.
class ObjectLabel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void(QMouseEvent*)> released;
    std::function<void()> clicked;

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            m_leftDown = true;
        e->accept();
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        e->accept();
        const bool click = e->button() == Qt::LeftButton && m_leftDown && rect().contains(e->position().toPoint());
        if (e->button() == Qt::LeftButton)
            m_leftDown = false;
        if (released)
            released(e);
        if (click && clicked)
            clicked();
    }

private:
    bool m_leftDown = false;
};

class LabelControl : public ObjectControl {
public:
    using ObjectControl::ObjectControl;

    QLabel& label() const { return static_cast<QLabel&>(live()); }
    QString text() const override { return label().text(); }
    void setText(const QString& text) override { label().setText(text); }
    // The back colour is kept whether or not it is shown: the back style decides.
    ColorRef backColor() const override { return fromQColor(label().palette().color(QPalette::Window)); }
    void setBackColor(ColorRef c) override
    {
        QPalette p = label().palette();
        p.setColor(QPalette::Window, toQColor(c));
        label().setPalette(p);
    }
    int backStyle() const override { return label().autoFillBackground() ? 1 : 0; }
    void setBackStyle(int style) override
    {
        if (style != 0 && style != 1)
            throw RunError(RunError::InvalidPropertyValue);
        label().setAutoFillBackground(style == 1);
        label().update();
    }
    int border() const override { return label().frameShape() == QFrame::NoFrame ? 0 : 1; }
    void setBorder(int style) override
    {
        if (style != 0 && style != 1)
            throw RunError(RunError::InvalidPropertyValue);
        label().setFrameStyle(style == 1 ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
        label().setLineWidth(1);
    }
    int alignment() const override
    {
        const Qt::Alignment a = label().alignment();
        return a & Qt::AlignHCenter ? 2 : a & Qt::AlignRight ? 1 : 0;
    }
    void setAlignment(int align) override
    {
        static constexpr Qt::AlignmentFlag kAlign[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
        if (align < 0 || align > 2)
            throw RunError(RunError::InvalidPropertyValue);
        label().setAlignment(kAlign[align] | Qt::AlignTop);
    }
};

LabelControl& labelOf(PlotObjRec& rec)
{
    auto* c = dynamic_cast<LabelControl*>(rec.control.get());
    if (!c)
        throw RunError(RunError::ObjectNotSet);
    return *c;
}

// A caption as shown: each line mark "\n" is a line break.
QString shownCaption(const QString& text) { return replaced(text, u"\\n", u"\n"); }

// Palette index 7 as back colour is never shown as grey: the button face, transparent.
void faceForSeven(Objects& objects, LabelControl& label)
{
    if (label.backColor() != qbColor(7))
        return;
    label.setBackColor(objects.host().buttonFace());
    label.setBackStyle(0);
}

std::shared_ptr<ObjectControl> makeLabel(Objects& objects, PictureBox* area)
{
    auto* label = new ObjectLabel(area);
    label->hide();
    // Captions are plain text: device text never becomes markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFocusPolicy(Qt::NoFocus);
    label->setText(QStringLiteral("Label1"));
    auto control = std::make_shared<LabelControl>(label, area);
    control->setAlignment(0);
    control->setBorder(0);
    control->setBackColor(qbColor(7));
    control->setBackStyle(1);
    control->setForeColor(qbColor(0));
    EngineContext& app = objects.app();
    label->clicked = [&objects, &app, label] {
        guardEntry(app, QStringLiteral("frmmain.lblObj_Click"), [&] { objects.action(label, false, true); });
    };
    label->released = [&objects, &app, label](QMouseEvent* e) {
        ProgramState& st = app.state();
        st.spanSuppress = true;
        guardEntry(app, QStringLiteral("frmmain.lblObj_MouseUp"),
                   [&] { objects.editGesture(label, e->button(), e->modifiers()); });
        st.spanSuppress = false;
    };
    return control;
}

void createLabel(Objects& objects, ObjectCall& call, const QString& name)
{
    const ObjectKind* kind = objects.beginCreation(QStringLiteral("OLABEL"));
    if (!kind)
        return;
    QStringList& f = objects.app().fields().ParsedFields;
    if (f[5].isEmpty())
        f[5] = name;
    const std::shared_ptr<ObjectControl> control = objects.newControl(*kind);
    auto& label = static_cast<LabelControl&>(*control);
    QRectF place;
    qint16 baseSize = 0;
    // A failure between the new control and its entry unloads it (the front holds the
    // control until it is entered).
    {
        place = objects.place(label);
        label.setText(shownCaption(f[5]));
        // Low labels are centred; the alignment stays whatever MOVE does later.
        if (label.place().height() < 10)
            label.setAlignment(2);
        objects.showNew(label);
        label.setBackColor(qbColor(7));
        label.setBackStyle(1);
        if (!f[6].isEmpty())
            label.setBackColor(Objects::paletteField(f[6]));
        faceForSeven(objects, label);
        if (!f[7].isEmpty())
            label.setForeColor(Objects::paletteField(f[7]));
        if (f[8].isEmpty())
            f[8] = QStringLiteral("9");
        baseSize = objects.baseFont(label, f[8]);
        if (trim(f[9]) == QLatin1String("1"))
            label.setBorder(1);
    }
    const QString caption = f[5];
    objects.enter(control, name, *kind, place, [&](PlotObjRec& rec) {
        rec.value = caption;
        rec.fontSize = baseSize;
    });
}

void setLabel(Objects& objects, ObjectCall& call, PlotObjRec& rec)
{
    LabelControl& label = labelOf(rec);
    if (!call.field(1).isEmpty()) {
        rec.value = call.field(1);
        label.setText(shownCaption(call.field(1)));
    }
    if (!call.field(2).isEmpty()) {
        label.setBackStyle(1);
        label.setBackColor(Objects::paletteField(call.field(2)));
    }
    faceForSeven(objects, label);
    if (!call.field(3).isEmpty())
        label.setForeColor(Objects::paletteField(call.field(3)));
    // In points as given: the next layout pass scales the base size again.
    if (!call.field(4).isEmpty()) {
        const double points = val(call.field(4));
        if (!(points > 0 && points <= 2160))
            throw RunError(RunError::InvalidPropertyValue);
        QFont font = label.font();
        font.setPointSizeF(points);
        label.setFont(font);
    }
}

}  // namespace

void registerLabelKind(Objects& objects)
{
    ObjectKind k;
    k.keyword = QStringLiteral("OLABEL");
    k.array = QStringLiteral("lblObj");
    k.sample = QStringLiteral("oLabel.");
    k.defaultSize = QSizeF(10, 3);
    k.makeControl = [&objects](PictureBox* area) { return makeLabel(objects, area); };
    k.create = [&objects](ObjectCall& call, const QString& name) { createLabel(objects, call, name); };
    k.set = [&objects](ObjectCall& call, int index) { setLabel(objects, call, objects.table().record(index)); };
    k.clear = [&objects](ObjectCall&, int index) { labelOf(objects.table().record(index)).setText(QString()); };
    // A line break of the caption travels as "\n", which the creation shows as a break again.
    k.writeText = [](ObjectsTextWriter& out, const PlotObjRec& r, const QString& nm) {
        out.creation(r, "!POBJ oLabel.", nm, [&](const ObjectControl& c) {
            return QStringList{ObjectsTextWriter::marked(variantText(r.value)), out.backColour(c.backColor()),
                               paletteText(c.foreColor()), QString::number(r.fontSize), numText(c.border())};
        });
        out.fontLine(r, nm);
    };
    objects.registerKind(std::move(k));
}

}  // namespace tw
