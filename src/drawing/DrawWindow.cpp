// The drawing window keywords: "SETX", "SETY", "ENDX", "ENDY" set one corner each, "COOR" all
// four. Corners are kept as tokens and converted again at every use, so a window given in
// area units follows later changes of the scales; time marks and clock times are turned into
// plot seconds when the keyword runs.

#include "core/EngineContext.h"
#include "drawing/DrawKeywords.h"
#include "drawing/Drawing.h"

namespace tw {

void registerWindowKeywords(Drawing& d)
{
    auto corner = [&d](DrawValue DrawWindow::*which) {
        return [&d, which](DrawCall& c) {
            const QString token = d.TConvert(c.args);
            d.window.*which = DrawValue::text(token);
            c.kept = token;
        };
    };
    d.addKeyword(QStringLiteral("SETX"), corner(&DrawWindow::SETX));
    d.addKeyword(QStringLiteral("SETY"), corner(&DrawWindow::SETY));
    d.addKeyword(QStringLiteral("ENDX"), corner(&DrawWindow::ENDX));
    d.addKeyword(QStringLiteral("ENDY"), corner(&DrawWindow::ENDY));

    // Positions 1 to 3 take the field rule of the shape keywords, kept as text (an empty field
    // keeps the slot the previous shape instruction left); position 4 is the whole rest.
    d.addKeyword(QStringLiteral("COOR"), [&d](DrawCall& c) {
        EngineContext& app = d.app();
        app.state().ErrContext = QStringLiteral("Error in Line instruction--") + c.args;
        QString rest = c.args;
        QString out;
        for (size_t i = 1; i <= 3; ++i) {
            const qsizetype comma = rest.indexOf(u',');
            const QString token = comma < 0 ? QString() : rest.left(comma + 1);
            rest.remove(0, token.size());
            if (token == QLatin1String(",")) {
                out += u',';
                continue;
            }
            const QString t = d.TConvert(token);
            out += t;
            d.drawArgValues[i] = DrawValue::text(t);
        }
        d.drawArgValues[4] = DrawValue::text(rest);
        d.window.SETX = d.drawArgValues[1];
        d.window.SETY = d.drawArgValues[2];
        d.window.ENDX = d.drawArgValues[3];
        d.window.ENDY = d.drawArgValues[4];
        c.kept = out + rest;
    });
}

}  // namespace tw
