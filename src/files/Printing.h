#pragma once
// Printing: the visible plot page, or the capture of the whole main window while "Save/Print/
// snap entire form" is checked, under a one-line header, on the program's one printer. One
// print is one landscape page sent at once; with "Multiple plots per page" successive prints
// share a portrait page in one or two columns, and the job stays open until the next plot
// would not fit, "Print now" ends it or "Delete print job" abandons it.
//
// Positions are twips (1/1440 inch) inside the printable area. Every printer operation can be
// reported to a recorder as it happens, so that the layout can be checked without paper.

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

class QImage;
class QPainter;
class QPrinter;

namespace tw {

class EngineContext;

// One printer operation as performed: "Orientation" (value 1 portrait, 2 landscape),
// "CurrentXY" (x, y), "Print" (text), "PaintPicture" (x, y, w, h), "EndDoc", "KillDoc".
struct PrinterOp {
    explicit PrinterOp(QString name = {}) : op(std::move(name)) {}
    QString op;
    double x = 0, y = 0, w = 0, h = 0;
    QString text;
    int value = 0;
};

class Printing {
public:
    explicit Printing(EngineContext& app);
    ~Printing();
    Printing(const Printing&) = delete;
    Printing& operator=(const Printing&) = delete;

    // The program's one printer (the page set-up uses it too).
    QPrinter& printer();

    // One print ("&Print...", "Print Plot", PRNT, the automatic print at the maximum). Never
    // throws: a failure shows "An error occurred printing the plot" and abandons the job, unless
    // a print begun while that box was up has taken the job over.
    void mnuFilePrint_Click();
    // "Print now": the open page is sent.
    void printNow();
    // "Delete print job" and DPRN: the open page is dropped.
    void killPrint();

    // Offset of the next plot on the open page from its left and of the next row from its top;
    // both 0 while no multi-plot page is open.
    qint16 PrintOffsetX = 0;
    qint16 PrintOffsetY = 0;

    // Printable width and height in twips in the printer's current orientation.
    double printableWidth() const;
    double printableHeight() const;
    // Whether a page is being drawn (a document is open on the printer).
    bool documentOpen() const;

    using Recorder = std::function<void(const PrinterOp&)>;
    void setRecorder(Recorder r) { m_recorder = std::move(r); }

private:
    void printOne(int& keptOrientation);
    void resetJob();
    // The printer operations.
    int orientation() const;
    void setOrientation(int o);
    void setCurrentXY(double x, double y);
    void printText(const QString& text);
    void paintPicture(const QImage& picture, double x, double y, double w, double h);
    void endDoc();
    void killDoc();
    QPainter& painter();
    double toDevice(double twips) const;
    void record(PrinterOp op);

    EngineContext& m_app;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QPainter> m_painter;
    double m_currentX = 0, m_currentY = 0;
    Recorder m_recorder;
    // Prints begun so far: the failure box lets the board's lines run, and a print among them
    // makes the job its own.
    unsigned m_prints = 0;
};

}  // namespace tw
