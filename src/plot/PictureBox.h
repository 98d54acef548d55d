#pragma once

#include <optional>
// A picture area: a widget that holds a persistent canvas and the drawing state of its owner.
// Every drawing call paints on the canvas (through one long-lived painter per canvas) and asks
// for one coalesced repaint; paintEvent only copies the canvas to the screen. Snapshots,
// printing, copies and tests all read the same canvas.
//
// Positions and sizes are in the user scale (scaleLeft/Top/Width/Height); pen widths are in
// pixels; colours are ColorRef values (red in the low byte). A property value the surface
// cannot take (a fill style outside 0..7, a draw mode outside 1..16, a draw width below 1, a
// font size outside 0..2160, painting an empty picture) throws std::invalid_argument, which the
// calling procedure traps as its own failure.

#include "core/Palette.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QStaticText>
#include <QWidget>

#include <functional>
#include <memory>
#include <array>
#include <vector>

namespace tw {

class PictureBox : public QWidget {
    Q_OBJECT
public:
    // Raster operations of paintPicture (the standard ternary codes).
    static constexpr quint32 SrcCopy = 0x00CC0020;
    static constexpr quint32 SrcPaint = 0x00EE0086;   // OR
    static constexpr quint32 SrcAnd = 0x008800C6;     // AND
    static constexpr quint32 SrcInvert = 0x00660046;  // XOR

    // Draw modes: the 16 line raster operations.
    enum DrawModes {
        Blackness = 1, NotMergePen, MaskNotPen, NotCopyPen, MaskPenNot, Invert, XorPen, NotMaskPen,
        MaskPen, NotXorPen, Nop, MergeNotPen, CopyPen, MergePenNot, MergePen, Whiteness
    };
    // Fill styles: 0 solid, 1 transparent, 2..7 hatch patterns.
    enum FillStyles {
        Solid = 0, Transparent, HorizontalLine, VerticalLine, UpwardDiagonal, DownwardDiagonal, Cross,
        DiagonalCross
    };

    explicit PictureBox(QWidget* parent = nullptr);
    ~PictureBox() override;

    // --- User scale. Until a scale is set the units are pixels and follow the widget's size.
    double scaleLeft() const { return m_scaleLeft; }
    double scaleTop() const { return m_scaleTop; }
    double scaleWidth() const;
    double scaleHeight() const;
    void setScaleLeft(double v);
    void setScaleTop(double v);
    void setScaleWidth(double v);   // 0 is refused
    void setScaleHeight(double v);  // 0 is refused
    void setScale(double left, double top, double width, double height);
    // Device pixel position of a user coordinate and back.
    double toPixelX(double x) const;
    double toPixelY(double y) const;
    double fromPixelX(double px) const;
    double fromPixelY(double py) const;
    // The widget's size in twips (15 per pixel), the unit the font rules of the pages use.
    double widthTwips() const { return width() * 15.0; }
    double heightTwips() const { return height() * 15.0; }

    // --- Drawing state.
    ColorRef backColor() const { return m_backColor; }
    // Setting the background colour erases everything drawn (the background picture stays).
    void setBackColor(ColorRef c);
    ColorRef foreColor() const { return m_foreColor; }
    void setForeColor(ColorRef c) { m_foreColor = c & 0xFFFFFF; }
    ColorRef fillColor() const { return m_fillColor; }
    void setFillColor(ColorRef c) { m_fillColor = c & 0xFFFFFF; }
    int fillStyle() const { return m_fillStyle; }
    void setFillStyle(int style);
    int drawWidth() const { return m_drawWidth; }
    void setDrawWidth(int w);
    int drawMode() const { return m_drawMode; }
    void setDrawMode(int mode);
    // The font name as it was given; the family is looked up with its outer blanks ignored.
    QString fontName() const { return m_fontName; }
    void setFontName(const QString& name);
    double fontSize() const { return m_font.pointSizeF(); }
    void setFontSize(double points);
    bool fontBold() const { return m_font.bold(); }
    void setFontBold(bool on) { m_font.setBold(on); }
    bool fontItalic() const { return m_font.italic(); }
    void setFontItalic(bool on) { m_font.setItalic(on); }
    const QFont& drawFont() const { return m_font; }
    double currentX() const { return m_currentX; }
    double currentY() const { return m_currentY; }
    void setCurrentX(double x) { m_currentX = x; }
    void setCurrentY(double y) { m_currentY = y; }

    // --- Primitives. Each leaves the current point where the program's picture areas leave it.
    // Straight line in colour c with the draw width and draw mode; current point := (x2, y2).
    void line(double x1, double y1, double x2, double y2, ColorRef c);
    // Line from the current point.
    void lineTo(double x2, double y2, ColorRef c);
    // Outline box in colour c, its inside painted by the fill style in the fill colour.
    void box(double x1, double y1, double x2, double y2, ColorRef c);
    // Box filled wholly with colour c.
    void filledBox(double x1, double y1, double x2, double y2, ColorRef c);
    // Circle or ellipse: r in horizontal units; aspect = vertical / horizontal radius (below 1 the
    // radius is the horizontal one, from 1 up the vertical one). Inside by the fill style.
    void circle(double x, double y, double r, ColorRef c, double aspect = 1.0);
    // Part of a circle from `start` to `end` (radians, counter-clockwise from 3 o'clock). A
    // negative angle stands for its absolute value and adds a straight edge from the centre;
    // with both negative the closed wedge is filled by the fill style.
    void circle(double x, double y, double r, ColorRef c, double start, double end, double aspect);
    // One point: a pixel, or a dot of the draw width's diameter.
    void pset(double x, double y, ColorRef c);
    // Text at the current point in the fore colour and the surface's font; then the current
    // point moves to the start of the next line (newLine) or to the end of the text.
    void print(const QString& text, bool newLine = true);
    double textWidth(const QString& text) const;
    double textHeight(const QString& text = QString()) const;
    // The whole picture stretched into the box (x, y, w, h); a negative w or h paints it
    // mirrored into x+w..x or y+h..y; a zero w or h paints nothing.
    void paintPicture(const QImage& picture, double x, double y, double w, double h, quint32 rop = SrcCopy);
    // Clears the canvas to the background colour and picture; current point := (0, 0).
    void cls();
    // Colour of the canvas at a user coordinate, -1 outside the canvas.
    qint64 point(double x, double y) const;

    // --- Persistent image and background picture.
    // A copy of the canvas (what has been drawn); shares data until the next drawing call.
    QImage image() const;
    const QImage& picture() const { return m_picture; }
    // Sets the background picture, painted at the top left under everything drawn later and
    // kept through clears; the canvas starts again from background colour and picture.
    void setPicture(const QImage& picture);
    // Pixel of the canvas in device coordinates (tests, snapshots); -1 outside.
    qint64 pixel(int px, int py) const;
    // The size the canvas has kept since it was last drawn on or painted: the widget's size
    // then, which a later resize changes only at the next drawing.
    QSize canvasSize() const { return m_canvas.size(); }
    // Ends the open painter so that the canvas can be handed on.
    void flush() const;

    // --- Mouse, as the window system reports it: the button (1 left, 2 right, 4 middle; on a
    // move the buttons held), the shift state (1 Shift, 2 Ctrl, 4 Alt) and the position in the
    // user scale. Setting a move handler also reports moves with no button held. Unset: ignored.
    using MouseHandler = std::function<void(int button, int shift, double x, double y)>;
    void setMouseHandlers(MouseHandler down, MouseHandler move, MouseHandler up);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void reportMouse(const MouseHandler& h, QMouseEvent* e, int button);
    MouseHandler m_mouseDown, m_mouseMove, m_mouseUp;

    QPainter& painter();
    void syncCanvas() const;
    void repaintBackground();
    // The painter's state is set only where it changes (m_held says what it holds): the pen of
    // a shape, any other pen, the brush, the composition mode.
    void applyPen(QPainter& p, ColorRef c);
    // The opaque colour the pen of colour c draws in the draw mode (black or white in those).
    QRgb penRgb(ColorRef c) const;
    void setOtherPen(QPainter& p, const QPen& pen);
    void setBrush(QPainter& p, const QBrush& brush);
    void setComposition(QPainter& p, QPainter::CompositionMode mode);
    QBrush fillBrush() const;
    bool beginShape(QPainter& p, ColorRef c);
    // Moves the current point to the centre and gives the pixel bounds of a circle or ellipse;
    // nullopt when nothing is to be drawn.
    // Moves the current point to the second corner and gives the pixel rectangle of a box;
    // nullopt when nothing is to be drawn.
    std::optional<QRect> boxBounds(QPainter& p, double x1, double y1, double x2, double y2, ColorRef c);
    std::optional<QRectF> circleBounds(QPainter& p, double x, double y, double r, ColorRef c, double aspect);
    // Adds the pixels of r and a one-pixel margin to the area the next repaint copies.
    void markDirty(const QRect& r);
    void markDirty(const QRectF& r);
    // The pixels of r (within the canvas) := the opaque colour rgb, as the painter fills a
    // rectangle in the plain draw mode.
    void fillPixels(const QRect& r, QRgb rgb);
    QPoint device(double x, double y) const;
    // The advance of one line of text in the current font on dev, kept per text.
    double advanceOf(const QString& text, const QPaintDevice* dev) const;

    mutable QImage m_canvas;
    // The memory the canvas is drawn in, kept from size to size: a canvas that a layout makes
    // smaller (a New Plot showing the bars, a window made smaller) goes on in the memory it has.
    // Fresh memory costs the system a fault for each of its pages as it is first written: tenths
    // of a second for the canvas of a large window, while nothing else runs.
    struct CanvasStore;
    mutable std::shared_ptr<CanvasStore> m_store;
    mutable QPainter m_painter;
    // What the painter holds, as far as it was set through the setters above (a new painter
    // holds its defaults: composition SourceOver, no brush, the default pen).
    struct HeldState {
        QPainter::CompositionMode composition = QPainter::CompositionMode_SourceOver;
        bool noBrush = true;
        bool penSet = false;  // the pen is the shape pen of penColour and penWidth
        QRgb penColour = 0;
        int penWidth = 0;
        bool textPenSet = false;  // the pen is the text pen of textColour
        QRgb textColour = 0;
        bool fontSet = false;     // the painter's font is `font`
        QFont font;
    };
    HeldState m_held;
    // The shape pens built last (width 0: none yet).
    struct KeptPen {
        QPen pen;
        QRgb colour = 0;
        int width = 0;
    };
    std::array<KeptPen, 12> m_pens;
    size_t m_nextPen = 0;
    QImage m_picture;
    QRect m_dirty;
    bool m_userScale = false;
    double m_scaleLeft = 0;
    double m_scaleTop = 0;
    double m_scaleWidth = 1;
    double m_scaleHeight = 1;
    ColorRef m_backColor = 0xFFFFFF;
    ColorRef m_foreColor = 0x000000;
    ColorRef m_fillColor = 0x000000;
    int m_fillStyle = Transparent;
    int m_drawWidth = 1;
    int m_drawMode = CopyPen;
    QFont m_font;
    QString m_fontName = QStringLiteral("arial");
    // Grid labels and read-outs measure and draw the same few texts again and again, and
    // shaping a text costs more than drawing its line: advances and laid-out texts are kept per
    // font and resolution. A grid changes the font several times over, so the tables of the
    // last few fonts are kept, the one used last first.
    struct FontTable {
        QFont font;
        int dpi = 0;
        QHash<QString, double> advances;
        QHash<QString, QStaticText> layouts;
        double lineHeight = -1;  // none measured yet
    };
    static constexpr size_t kKeptFonts = 4;
    static constexpr qsizetype kKeptTexts = 512;  // read-outs of changing values would grow a table without end
    mutable std::vector<FontTable> m_fontTables;
    // The table of the current font on dev, made the first.
    FontTable& fontTable(const QPaintDevice* dev) const;
    // The height of a line of text in the current font on dev.
    double lineHeightOn(const QPaintDevice* dev) const;
    double m_currentX = 0;
    double m_currentY = 0;
};

}  // namespace tw
