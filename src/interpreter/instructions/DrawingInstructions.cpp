// Drawing instructions of the "!" language: the shape keywords that continue as "^" drawing
// lines (the drawing rewrite), "POBJ" (a drawing on an object continues the same way, any other
// object instruction goes to the object interpreter), and the keywords that manage the
// drawing list ("CLRC", "DELL") and keep the background-image instruction ("BIMG").

#include "core/EngineContext.h"
#include "core/LineState.h"
#include "core/Shell.h"
#include "core/TextNum.h"
#include "drawing/Drawing.h"
#include "interpreter/Interpreter.h"
#include "interpreter/KeywordTable.h"
#include "interpreter/instructions/Families.h"

namespace tw {

void registerDrawingInstructions(EngineContext& app, KeywordTable& table)
{
    Drawing& drawing = app.drawing();

    // The line continues as a "^" line whose point carries the label.
    auto rewrite = [&app](const QString& label) {
        return [&app, label](Instruction& ins) {
            app.interpreter().channelLabel = label;
            ins.after = AfterHandler::DrawingRewrite;
        };
    };
    // Only keywords that the drawing frame can carry out join the chain; the others report as
    // invalid command codes until their drawing keyword exists.
    for (const QString& keyword : Drawing::instructionDrawings())
        if (drawing.hasKeyword(keyword))
            table.add(keyword, rewrite(keyword == QLatin1String("LINE") ? QStringLiteral("AL") : QStringLiteral("A")));

    // A drawing on an object (".DRAW" without code) is stored with the plot data like any
    // drawing line; everything else is an object instruction.
    table.add(QStringLiteral("POBJ"), [&app, rewrite](Instruction& ins) {
        const QString& l = ins.line;
        if (Drawing::objectLineDraws(l)) {
            // A plot file keeps its drawings on objects as "@" lines: the instruction form is
            // none it writes.
            if (app.lineState().lineSource == LineState::Source::PlotFile) {
                app.shell().statusReport(QString(l).remove(u'\r') + QStringLiteral(" -- Not allowed in a plot file"));
                return;
            }
            rewrite(QStringLiteral("AL"))(ins);
            return;
        }
        const InstructionHooks& own = app.interpreter().instructionHooks;
        if (own.PlotObj)
            own.PlotObj(ins.param, QStringLiteral("!"));
    });

    // The list emptied and the plot redrawn without its "@" drawings.
    table.add(QStringLiteral("CLRC"), [&app](Instruction&) {
        app.drawing().list.clear();
        app.shell().redraw();
    });

    // One entry fewer replayed; the entry stays until the next "@" line overwrites it.
    table.add(QStringLiteral("DELL"), [&app](Instruction&) { app.drawing().list.DELL(); });

    // The parameter text (separator included) is kept; the next redraw draws the image. It joins
    // the chain with the background image, which draws what it keeps.
    if (drawing.hasKeyword(QStringLiteral("BIMG")))
        table.add(QStringLiteral("BIMG"), [&app](Instruction& ins) { app.drawing().bimgText = ins.param; });
}

}  // namespace tw
