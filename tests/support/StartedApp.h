#pragma once
// A program instance through its start-up (App::start) at a fixed clock, and the same with its
// printer writing a PDF file in the test's folder while every printer operation is recorded:
// the set-ups of the tests of plot files, snapshots, printing and the print instructions.

#include "TestApp.h"
#include "files/Printing.h"

#include <QDateTime>
#include <QPrinter>

namespace tw::test {

struct StartedApp : TestApp {
    explicit StartedApp(const QDateTime& now = QDateTime(QDate(2026, 12, 11), QTime(2, 15, 37)))
    {
        app().start();
        setClock(now);
    }
};

struct PrintFixture : StartedApp {
    PrintFixture()
    {
        pdf = root() + QStringLiteral("/out.pdf");
        printing().printer().setOutputFileName(pdf);
        printing().setRecorder([this](const PrinterOp& op) { ops << op; });
    }
    Printing& printing() { return app().printing(); }
    // The recorded operations of one name, and the names of all of them in order.
    QList<PrinterOp> named(const QString& name) const
    {
        QList<PrinterOp> out;
        for (const PrinterOp& op : ops)
            if (op.op == name)
                out << op;
        return out;
    }
    QStringList opNames() const
    {
        QStringList out;
        for (const PrinterOp& op : ops)
            out << op.op;
        return out;
    }
    QString pdf;
    QList<PrinterOp> ops;
};

}  // namespace tw::test
