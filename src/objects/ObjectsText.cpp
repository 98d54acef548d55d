/*
 * Turns the current plot objects into instruction text and decides which object lines of a plot
 * file may run. Building goes in a fixed order: the clear line, the sizes, the background, the
 * special codes, the timers, then the records of the object table. Each piece passes through
 * step() or line() into one growing text, so an error costs that piece and not the rest. Kinds
 * with a writeText callback receive the builder as their writer and add their lines to the same
 * text. The check at the end is separate from the building and reads a single line.
 */
#include "objects/ObjectsText.h"

#include "core/EngineContext.h"
#include "core/ErrorLog.h"
#include "core/Paths.h"
#include "core/ProgramState.h"
#include "core/RunError.h"
#include "core/Shell.h"
#include "core/TextNum.h"
#include "drawing/Drawing.h"
#include "files/PlotFiles.h"
#include "objects/ObjectControl.h"
#include "objects/ObjectHost.h"
#include "objects/ObjectValues.h"
#include "objects/Objects.h"
#include "platform/AddinCalls.h"
#include "plot/PictureBox.h"

#include <QScreen>
#include <QWidget>
#include <cmath>

namespace tw {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString oneDecimal(double v) { return format(v, u"0.#"); }
QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

class Builder : public ObjectsTextWriter {
public:
    Builder(Objects& objects, bool saving) : ObjectsTextWriter(objects.app()), m_objects(objects), m_saving(saving) {}

    QString build()
    {
        // Has to stay first: run later, it would wipe out what the lines before it had set up.
        line([] { return QStringLiteral("!POBJ Clear"); });
        line([&] {
            const ProgramState& st = m_app.state();
            return QStringLiteral("!PPER ") + numText(st.PlotPctWidth) + u',' + numText(st.PlotPctHeight);
        });
        applicationSize();
        background();
        specialCodes();
        if (!m_app.state().Saving)
            timers();
        const ObjectTable& t = m_objects.table();
        // Records count from 1 up to and including ObjCount, and the table's order becomes the
        // order in which the objects are created again.
        for (int i = 1; i <= t.ObjCount; ++i)
            object(t.record(i));
        return text();
    }

private:
    // A head: an empty line, then the comment.
    void head(const QString& comment)
    {
        // Uses step(), not line(): line() would turn the leading CR LF into a blank. The comment
        // is flattened before the breaks are added, so a break inside an object's name cannot end
        // it early.
        step([&] { return kCrLf + oneLine(comment) + kCrLf; });
    }
    // A condition that fails counts as met, after its error-log line.
    template <class F>
    bool holds(F&& test)
    {
        // Because a failed test returns true, the guarded line is still tried. If that line needs
        // the same missing thing, it fails too and a second log entry follows.
        try {
            return test();
        } catch (...) {
            logTrapped(m_app, QStringLiteral("frmmain.BuildObj"));
            return true;
        }
    }

    void applicationSize()
    {
        // Both stay 0 when the measuring step fails; the "!APER" line can still follow, with
        // zeros.
        float w = 0, h = 0;
        step([&] {
            const QWidget* window = m_app.shell().plotArea()->window();
            const QScreen* screen = window->screen();
            if (!screen)
                throw RunError(RunError::ObjectNotSet);
            const QRect frame = window->frameGeometry();
            const QSize whole = screen->size();
            // Float division by zero would give infinity or NaN without throwing, so the empty
            // screen is turned into an error that step() can log.
            if (whole.width() <= 0 || whole.height() <= 0)
                throw RunError(RunError::DivisionByZero);
            // Whole percent, rounded down: a frame 1000 wide on a screen 1920 wide is 52.08, kept
            // as 52.
            w = std::floor(float(frame.width()) / float(whole.width()) * 100.f);
            h = std::floor(float(frame.height()) / float(whole.height()) * 100.f);
            // The step runs for its error trapping; the empty string adds nothing to the text.
            return QString();
        });
        // A frame can be larger than its screen: 1940 on 1920 gives 101, written as 100.
        w = std::min(w, 100.f);
        h = std::min(h, 100.f);
        if (holds([&] { return m_app.plotFiles().macroBox(QStringLiteral("chkAPER")) == QLatin1String("1"); }))
            line([&] { return QStringLiteral("!APER ") + signedText(w) + u',' + signedText(h); });
    }

    // The picture's name as the "oBack=" line takes it back: a picture of the media folder is
    // kept with the folder in front, and a name that is no full path is read inside that folder again,
    // so the line names it by its own name alone.
    QString backPictureName() const
    {
        // "media\" is joined on directly, so programDir() has to end with a separator.
        const QString media = m_app.paths().programDir() + QStringLiteral("media\\");
        const QString& image = m_objects.backImage;
        // "sky.bmp" in the media folder goes out as "sky.bmp", and a file in a subfolder keeps
        // that subfolder. If the rest would itself count as a full path, the whole name is
        // written. The prefix comparison is case-sensitive.
        return image.startsWith(media) && !Paths::isFullPath(image.mid(media.size())) ? image.mid(media.size()) : image;
    }

    void background()
    {
        ObjectHost& host = m_objects.host();
        // A picture takes precedence: once its line is written the colour is not looked at, so the
        // text never holds both.
        if (holds([&] { return !m_objects.backImage.isEmpty(); })) {
            head(QStringLiteral("' Set Back Color ******** "));
            // Ended by the CR LF that opens the next head, or by nothing at the end.
            step([&] { return QStringLiteral("!POBJ oBack=") + oneLine(backPictureName()); });
            return;
        }
        // Throws when there is no area. The test below then counts as met and the colour line
        // fails in turn, leaving the heading without a line under it.
        auto areaColour = [&] {
            const PictureBox* area = host.PicBack();
            if (!area)
                throw RunError(RunError::ObjectNotSet);
            return area->backColor();
        };
        // The section is skipped when the colour equals both palette grey 7 and the window's back
        // colour. Where those two differ, no colour can match both, so the section is written.
        if (!holds([&] { return areaColour() != qbColor(7) || areaColour() != host.windowBackColor(); }))
            return;
        head(QStringLiteral("' Set Back Color ******** "));
        line([&] {
            const ColorRef c = areaColour();
            // The button face is tested before the palette, the reverse of backColour(), so it
            // goes out as 7 even if it is also a palette colour.
            return QStringLiteral("!POBJ oBack=")
                   + (c == host.buttonFace() ? QStringLiteral("7") : paletteText(c));
        });
    }

    void specialCodes()
    {
        // Each entry holds the heading, the keyword and a pointer to the code text; the order here
        // is the order in the output.
        const std::pair<const char*, std::pair<const char*, const QString*>> codes[] = {
            {"' Back-click code ********", {"!POBJ oBack.C=", &m_objects.oBackCode}},
            {"' Analog Arrival Code *******", {"!POBJ oAnalog.C=", &m_objects.oAnalogCode}},
            {"' Message Arrival Code *******", {"!POBJ oMessage.C=", &m_objects.oMessageCode}},
            {"' Reset Code ********", {"!POBJ oReset.C=", &m_objects.oResetCode}},
        };
        for (const auto& [comment, entry] : codes) {
            // Plain locals for the lambda below to capture; C++17 does not allow capturing a
            // structured binding.
            const char* const keyword = entry.first;
            const QString* const code = entry.second;
            // A code of nothing but blanks counts as none and gets no heading either.
            if (trim(*code).isEmpty())
                continue;
            head(QLatin1String(comment));
            // Qualified because the local `code` hides the function. Its "(ER)" marks go in before
            // line() flattens breaks, so "A", CR LF, "B" goes out as "A(ER)B" and not "A B".
            line([&] { return QLatin1String(keyword) + ObjectsTextWriter::code(*code); });
        }
    }

    void timers()
    {
        for (int n = 0; n < 2; ++n) {
            const TimerObject& t = m_objects.PTimer[size_t(n)];
            // A timer without code is left out even if it has an interval. Unlike the special
            // codes, the tag is not trimmed, so one made of blanks is written.
            if (t.tag.isEmpty())
                continue;
            const QString number = QString::number(n);
            head(QStringLiteral("' Timer ") + number + QStringLiteral(" code and interval ********"));
            line([&] { return QStringLiteral("!POBJ oTimer") + number + QStringLiteral(".C=") + code(t.tag); });
            // Timer 0's line keeps its blank after "=", timer 1's has none.
            line([&] {
                // The interval is divided by 1000 for the text: 1500 goes out as 1.5.
                return QStringLiteral("!POBJ oTImer") + number + (n == 0 ? QStringLiteral("= ") : QStringLiteral("="))
                       + numText(t.timer.interval() / 1000.0);
            });
        }
    }

    void object(const PlotObjRec& r)
    {
        // remove() edits in place, hence the copy of the kind: "POBJ:OPLOT" shows as "OPLOT" and
        // the record stays unchanged.
        head(QStringLiteral("'   ") + r.name + QStringLiteral(" -- ") + QString(r.kind).remove(QLatin1String("POBJ:"))
             + QStringLiteral(" *****"));
        const QString nm = oneLine(QString(r.name).remove(QLatin1String("POBJ:")));
        // A kind's own writer wins over the add-in route. A record that fits neither gets its
        // heading and the common lines, but no creation line.
        if (const ObjectKind* kind = m_objects.kindOf(r); kind && kind->writeText)
            kind->writeText(*this, r, nm);
        else if (r.kind.contains(QLatin1String("OCX")))
            addinLines(r, nm);
        // These lines address the object by name, so they must follow the line that creates it.
        commonLines(r, nm);
    }

    void addinLines(const PlotObjRec& r, const QString& nm)
    {
        // Asked afresh inside each step, so an error raised while reaching the add-in is trapped
        // there and the remaining lines are still tried.
        auto addin = [&] { return addinOf(r.widget()); };
        line([&] {
            return QStringLiteral("!POBJ ") + QString(r.kind).remove(QLatin1String("POCX:")) + u'.' + nm + u'='
                   + geometry(controlOf(r)) + u',' + addin().getinitstring();
        });
        // Holds the highest property index, not a count: 3 means properties 0 to 3. If the query
        // fails it stays 0 and property 0 is still tried.
        qint16 last = 0;
        step([&] {
            last = addin().getcontrolpropnumber();
            return QString();
        });
        for (qint16 k = 0; k <= last; ++k) {
            if (!holds([&] {
                    // The add-in is handed a copy, so the loop index stays intact whatever the
                    // call does to its argument.
                    qint16 n = k;
                    return addin().GetControlPropInit(n);
                }))
                continue;
            // The name is asked once for the line and once for the value.
            line([&] {
                qint16 n = k;
                const QString p = addin().GetControlPropname(n);
                n = k;
                const QString asked = addin().GetControlPropname(n);
                return QStringLiteral("!POBJ ") + nm + u'.' + p + u'=' + variantText(addin().GetControlProp(asked));
            });
        }
        // Comes after the property lines. Empty data writes no line, and a failing test lets the
        // line be tried.
        if (m_saving && holds([&] { return !addin().getsavedata().isEmpty(); }))
            line([&] { return QStringLiteral("!O ") + nm + QStringLiteral(".Load=") + addin().getsavedata(); });
    }

    void commonLines(const PlotObjRec& r, const QString& nm)
    {
        const QString lead = QStringLiteral("!POBJ ") + nm;
        if (!r.updateCode.isEmpty())
            line([&] { return lead + QStringLiteral(".U=") + code(r.updateCode); });
        // A visible object gets no line. For a record without a control the test throws and counts
        // as met, so ".V=0" is written, since the line itself does not touch the control.
        if (holds([&] { return !controlOf(r).isVisible(); }))
            line([&] { return lead + QStringLiteral(".V=0"); });
        // A tip that names a kind is the editor's own hint, not the user's.
        if (holds([&] {
                const QString tip = controlOf(r).tip();
                return !tip.isEmpty() && !tip.contains(QLatin1String("POBJ:"));
            }))
            line([&] { return lead + QStringLiteral(".tip=") + controlOf(r).tip(); });
        if (!r.code.isEmpty()) {
            line([] { return QStringLiteral("'-- Event Code"); });
            // step() keeps both CR LFs, which leave an empty line after the code; line() would
            // turn them into blanks.
            step([&] { return lead + QStringLiteral(".C=") + code(r.code) + kCrLf + kCrLf; });
        }
    }

    Objects& m_objects;
    bool m_saving;
};

}  // namespace

// Called from the catch block in step(), while the exception is still the current one.
void ObjectsTextWriter::failed() { logTrapped(m_app, QStringLiteral("frmmain.BuildObj")); }

QString ObjectsTextWriter::marked(const QString& text) { return lineBreaksAs(text, u"\\n"); }

QString ObjectsTextWriter::code(const QString& text) { return lineBreaksAs(text, u"(ER)"); }

QString ObjectsTextWriter::oneLine(const QString& text) { return lineBreaksAs(text, u" "); }

ObjectControl& ObjectsTextWriter::controlOf(const PlotObjRec& rec)
{
    if (!rec.control)
        throw RunError(RunError::ObjectNotSet);
    return *rec.control;
}

QString ObjectsTextWriter::geometry(double left, double top, double width, double height)
{
    // Left 10, top 20, width 40 and height 30 go out as the fields 10, 80, 40, 30. MOVE applies
    // the same 100 minus value when reading. Values keep at most one decimal, so finer placement
    // is lost.
    return oneDecimal(left) + u',' + oneDecimal(100 - top) + u',' + oneDecimal(width) + u',' + oneDecimal(height);
}

QString ObjectsTextWriter::geometry(const ObjectControl& c)
{
    const QRectF p = c.place();
    return geometry(p.left(), p.top(), p.width(), p.height());
}

void ObjectsTextWriter::creation(const PlotObjRec& r, const char* head, const QString& nm,
                                 const std::function<QStringList(const ObjectControl&)>& fields)
{
    // The whole line is one step: if `fields` throws, no part of it is written. `fields` runs
    // after controlOf(), so it can rely on a control being there.
    line([&] {
        const ObjectControl& c = controlOf(r);
        QString s = QLatin1String(head) + nm + u'=' + geometry(c);
        for (const QString& f : fields(c))
            s += u',' + f;
        return s;
    });
}

void ObjectsTextWriter::fontLine(const PlotObjRec& r, const QString& nm)
{
    line([&] {
        // Family, bold and italic come from the control, but the size comes from the record: the
        // layout scales the control's font to the window, and writing that size would have it
        // scaled again on the next run.
        const QFont f = controlOf(r).font();
        return QStringLiteral("!POBJ ") + nm + QStringLiteral(".F=") + f.family() + u',' + QString::number(r.fontSize)
               + u',' + flag(f.bold()) + u',' + flag(f.italic());
    });
}

QString ObjectsTextWriter::backColour(ColorRef colour) const
{
    if (QBColorIndex(colour))
        return paletteText(colour);
    // A colour that is neither in the palette nor the button face gives an empty text.
    return colour == m_app.objects().host().buttonFace() ? QStringLiteral("7") : QString();
}

QString BuildObj(Objects& objects, bool Saving) { return Builder(objects, Saving).build(); }

std::optional<QString> objectDrawingOf(Objects& objects, const QString& data) { return objects.drawingOf(data); }

// "!O oBack=7" is first widened to "!POBJ oBack=7"; the shorthand is matched in either case. The
// front's rule then sees " oBack=7", with the separator still in front. Lines that do not start
// with "@" all take this "!" route.
bool objectLineAllowed(Objects& objects, const QString& line)
{
    // The line as the pass runs it: the shorthand "!O " (or "@O ") is the keyword and a blank.
    const QString l = ucase(QStringView(line).mid(1, 2)) == QLatin1String("O ")
                          ? line.left(1) + QStringLiteral("POBJ ") + line.mid(3)
                          : line;
    // A kept drawing on an object: the drawing frame hands the object front the text after the
    // keyword and its separator; the drawing it carries runs only a drawing a file may bring.
    if (l.startsWith(u'@')) {
        // Six characters cover "@POBJ" and its separator, one more than the "!" route cuts, so the
        // data starts directly at the object's name.
        const QString data = l.mid(6);
        // Both rules must agree. The keyword is put back for the second because the drawing check
        // reads a whole drawing line.
        return objects.fileMayRun(data, u"@") && objects.app().drawing().fileMayDraw(QStringLiteral("POBJ ") + data);
    }
    // An instruction the dispatcher hands over as a drawing line: none a plot file writes.
    if (Drawing::objectLineDraws(l))
        return false;
    // The dispatcher hands the object front the text after the keyword, its separator included.
    return objects.fileMayRun(l.mid(5), u"!");
}

}  // namespace tw
