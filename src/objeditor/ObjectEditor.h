#pragma once
// The plot-object editor `frmObjSet`: a palette of samples dragged onto the object area, a media
// browser, colour swatches and reference lists, the plot-wide settings, and the editing area of
// the entry chosen in the entry list (the special objects or one plot object). Created hidden at
// the first touch by any code and kept for the run; closing only hides it.

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMimeData;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;

namespace tw {

class App;
class EntryControl;
class FieldBoxFilter;
class ObjectControl;
class PictureBox;
struct KindPage;
struct PlotObjRec;

class ObjectEditor : public QWidget {
    Q_OBJECT
public:
    explicit ObjectEditor(App& app);
    ~ObjectEditor() override;

    App& app() { return m_app; }

    // --- Widgets (names as the program spells them) -------------------------------------------
    QTabWidget* SSTab1 = nullptr;
    // Page "Objects": the seventeen samples, the add-in list and an empty picture.
    QLabel* oLabel = nullptr;
    QPushButton* oButton = nullptr;
    QLineEdit* oText = nullptr;
    QLabel* objBanner = nullptr;
    QPlainTextEdit* objoSText = nullptr;
    QComboBox* oDrop = nullptr;
    QSlider* oVSlider = nullptr;
    QProgressBar* oHBar = nullptr;
    QCheckBox* oCheck = nullptr;
    QLabel* oPLOT = nullptr;
    QProgressBar* oVBar = nullptr;
    QLabel* oMeter = nullptr;
    QLabel* oGauge = nullptr;
    QLabel* oImgBut = nullptr;
    QLabel* oImage = nullptr;
    QSlider* oHSlider = nullptr;
    QListWidget* oList = nullptr;
    QLabel* Label6 = nullptr;
    QListWidget* lstControlFiles = nullptr;
    QLabel* Image1 = nullptr;
    // Page "Media".
    QComboBox* Drive1 = nullptr;
    QLabel* PicImage = nullptr;
    QListWidget* Dir1 = nullptr;
    QListWidget* File1 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command1 = nullptr;
    // Page "Col/Val".
    std::array<QLabel*, 16> picColor{};
    std::array<QRadioButton*, 4> optList{};
    QListWidget* lstValue = nullptr;
    QPlainTextEdit* txtValInst = nullptr;
    // Page "Config".
    QLabel* Label5 = nullptr;
    QLabel* Label57 = nullptr;
    QLineEdit* txtPPERX = nullptr;
    QLineEdit* txtPPERY = nullptr;
    QPushButton* cmdPPER = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* txtFPERX = nullptr;
    QLineEdit* txtFPERY = nullptr;
    QPushButton* cmdFPER = nullptr;
    QPushButton* cmdDelPOBJ = nullptr;
    QPushButton* cmdSave = nullptr;
    // Editing area.
    QComboBox* drpObjects = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* txtObjName = nullptr;
    std::array<QLabel*, 11> lblObj{};
    std::array<QLineEdit*, 11> txtObj{};
    QLabel* picImgU = nullptr;
    QLabel* picImgD = nullptr;
    QPushButton* cmdClrList = nullptr;
    QLabel* lblFont = nullptr;
    QPushButton* cmdFont = nullptr;
    QLineEdit* txtFont = nullptr;
    QCheckBox* chkGrid = nullptr;
    QCheckBox* chkReset = nullptr;
    QCheckBox* chkUnlock = nullptr;
    QGroupBox* FrmObjOCX = nullptr;
    QListWidget* drpProps = nullptr;
    QLineEdit* txtObjText = nullptr;
    QCheckBox* chkObjCheck = nullptr;
    QComboBox* cboObjList = nullptr;
    QComboBox* cboObjListOnly = nullptr;
    QLineEdit* txtSpecialObj = nullptr;
    QPushButton* cmdCallSpecial = nullptr;
    QPlainTextEdit* txtobjectTip = nullptr;
    PictureBox* picControl = nullptr;
    // Bottom frames, one shown at a time.
    QFrame* frmCode = nullptr;
    QPushButton* cmdDel = nullptr;
    QCheckBox* chkVisible = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* txtTT = nullptr;
    QLabel* lblUpdate = nullptr;
    QLineEdit* txtObjUpdate = nullptr;
    QLabel* Label1 = nullptr;
    QPlainTextEdit* txtObjCode = nullptr;
    QPushButton* cmdOK = nullptr;
    QCheckBox* chkAutoSet = nullptr;
    QFrame* frmoBack = nullptr;
    QLabel* Label7 = nullptr;
    QLineEdit* txtTimer0T = nullptr;
    QPlainTextEdit* txtTimer0 = nullptr;
    QLabel* Label11 = nullptr;
    QLineEdit* txtTimer1T = nullptr;
    QPlainTextEdit* txtTimer1 = nullptr;
    QPushButton* cmdTimers = nullptr;
    QGroupBox* frmBack = nullptr;
    QLabel* Label9 = nullptr;
    QLineEdit* txtBackColor = nullptr;
    QLabel* Label10 = nullptr;
    QPlainTextEdit* txtBackCode = nullptr;
    QGroupBox* frmOAnalog = nullptr;
    QLabel* Label12 = nullptr;
    QCheckBox* chkUseA = nullptr;
    QPlainTextEdit* txtoAnalogCode = nullptr;
    QGroupBox* frmoMessage = nullptr;
    QLabel* Label8 = nullptr;
    QPlainTextEdit* txtoMessageCode = nullptr;
    QGroupBox* frmReset = nullptr;
    QPlainTextEdit* txtReset = nullptr;

    // --- Window flags of the entry list.
    bool listFilling = false;  // while the list is refilled: the entry-chosen handler only clears
    bool editPending = false;  // typed edits not yet applied

    // --- Operations.
    // `Load_object`: applies pending edits, then shows the current entry (`indexnum` not 0 makes
    // it current first).
    void Load_object(int indexnum);
    // `load_names`: rebuilds the entry list and stands on "oTimers".
    void load_names();
    // The entry list's Click: a user's choice, and every selection code makes (selectEntry).
    void drpObjects_Click();
    // Selects entry `index` as a user's choice does (the handler runs even when the index is
    // the one already selected).
    void selectEntry(int index);
    // The apply routine: writes the shown fields back into the object the list selects.
    void OK_Click(int index);
    // The add-in property list's Click: shows the chosen property's value editor.
    void drpProps_Click();
    // Fills the reference list for option `index`.
    void optList_Click(int index);

    // --- Commands of the window (EditorCommands.cpp).
    void cmdDel_Click();
    void cmdDelPOBJ_Click();
    void cmdClrList_Click();
    void cmdFont_Click();
    void chkUnlock_Click();
    void cmdSave_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void chkUseA_Click();
    // --- The object area's codes, background, timers and plot percentages (AreaBoxes.cpp).
    void cmdTimers_Click();
    void cmdFPER_Click();
    void cmdPPER_Click();
    void txtBackColor_LostFocus();
    // --- Media tab and reference lists (ReferenceLists.cpp).
    // Points the folder and file lists at `folder`; fails for a folder that does not exist.
    void setMediaFolder(const QString& folder);
    QString fileFolder() const { return m_fileFolder; }
    void File1_Click();
    void File1_DblClick();
    void lstValue_Click();
    // A drop on picImgU (false) or picImgD (true) of the data `data`.
    void picImg_DragDrop(bool lower, const QMimeData* data);
    // --- Add-in files and properties (AddinProperties.cpp).
    void lstControlFiles_Click();
    void lstControlFiles_LostFocus();
    void cmdCallSpecial_Click();
    QString addinPropName;
    QWidget* addinPreview = nullptr;
    // The user accepted add-in controls from other sources (once a run).
    bool AddinWarned = false;

    void Form_Activate();
    void Form_Resize();
    // The close box and the program's unload: the window only hides.
    void Form_Unload();

    // The window's outer width and height in twips.
    int widthTwips() const;
    int heightTwips() const;

    // --- What the kind pages' apply steps use (ApplyEdits.cpp).
    // The font sample's font on the control, scaled to the window; its size the record's base.
    void applyFont(PlotObjRec& rec, ObjectControl& c);
    // The placeholder, then the named picture, then nothing for an empty box; each step that
    // fails is logged and the next one runs.
    void showPicture(ObjectControl& c, const QString& name, const QLineEdit* box);
    // A selection made by the editor: the kind's click handling (value and code) does not run.
    static void selectQuietly(EntryControl& list, int row);
    // The page of a record's kind; null for add-ins and kinds without one.
    const KindPage* pageOf(const PlotObjRec& rec) const;

    // --- Drag sources. The data of a drag from each source, as a press or move makes it.
    std::unique_ptr<QMimeData> dragData(const QWidget* source) const;
    // The sample's own small drag icon.
    QPixmap dragIcon(const QWidget* source) const;
    // Starts a drag (the window system's drag; tests replace it to see what would be dragged).
    std::function<void(QWidget* source, std::unique_ptr<QMimeData> data, const QPixmap& icon)> startDrag;

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildObjectsPage(QWidget* page);
    void buildMediaPage(QWidget* page);
    void buildColourPage(QWidget* page);
    void buildConfigPage(QWidget* page);
    void buildEditingArea();
    void buildFrames();
    void Form_Load();
    // The handlers of the command, special-object, media and add-in widgets, connected once.
    void wireCommands();
    void wireAreaBoxes();
    void wireMedia();
    void wireAddins();

    // --- Entry list and showing (the body of Load_object).
    // The entry list's texts: the five special entries and one per object 1 .. ObjCount.
    QStringList entryTexts() const;
    static QString entryText(const PlotObjRec& rec);
    // Fills the list from scratch; no entry stays selected.
    void refillList();
    void hideOptionalFields();
    // Shows the frame of the entry with `text` (special entries their own, others frmCode).
    void showFrameFor(const QString& text);
    void fillSpecialBoxes();
    void fillTimers();
    QString backColourText() const;
    void showObject();
    // The current object's record; a stale index (outside 1 .. ObjCount) fails.
    PlotObjRec& current();
    // One step of the showing: a failure is logged "frmObjSet Load_Object  " and the next runs.
    template <class F>
    void step(F&& body);
    QString pathExpanded(const QString& text);

    // --- Kind pages.
    void kindPage(PlotObjRec& rec);
    void addinPage(PlotObjRec& rec);
    void fontRow(PlotObjRec& rec);
    // A picture name completed to a full path: a bare name goes to the media folder.
    QString completedPath(const QString& name) const;
    void preview(QLabel* box, const QString& path);
    // A picture as the editor reads it: a name in the media folder or a full path, only inside
    // the program's and the macro's folders.
    QImage editorPicture(const QString& path) const;
    void widenFields();

    // --- Applying edits (ApplyEdits.cpp).
    void applyShown();
    void applyKind(PlotObjRec& rec, ObjectControl& c);
    // The reason why a text the apply would write cannot be kept as typed by the files (a comma
    // in a field of the kind's creation line, a character without a single-byte code); empty
    // when every one can. `slot` >= 0 asks of that field box alone.
    QString unstorableText(const PlotObjRec& rec, int slot = -1) const;
    // The same for the object the entry list selects, told in a box: true when refused.
    bool refusesUnstorable(int slot = -1);
    // A special box's text told in a box when the files cannot keep it: true when refused.
    bool refusesUnstorable(const QString& what, const QString& text);

    // --- Field boxes: keys, focus, check-box releases and drops (FieldBoxes.cpp).
    friend class FieldBoxFilter;
    void wireFieldBoxes();
    bool fieldBoxEvent(QWidget* w, QEvent* e);
    bool arrowKey(int i, int key, Qt::KeyboardModifiers modifiers);
    void txtObj_KeyPress(int i, const QString& typed);
    void txtObj_LostFocus(int i);
    void addListItem();
    void txtObjName_LostFocus();
    void dropOnBox(QWidget* w, const QMimeData* data);
    bool fieldHandlersOff() const;
    EntryControl* currentList();
    FieldBoxFilter* m_fieldFilter = nullptr;
    bool m_forwarding = false;  // a check box's own release handling runs first

    // While the editor shows its entries anew it hides and shows its boxes; Qt would hand the
    // focus of a box it hides on along the chain, to a widget the user never chose ("Unlock Plot
    // Objects" ticked by the next space). Meanwhile the focus waits on the window, the widget
    // that had it hearing nothing of the move, and then goes back to that widget when it still
    // shows. Holds nest; the outermost one acts.
    class FocusHold {
    public:
        explicit FocusHold(ObjectEditor& editor);
        ~FocusHold();
        FocusHold(const FocusHold&) = delete;
        FocusHold& operator=(const FocusHold&) = delete;

    private:
        ObjectEditor& m_editor;
        QPointer<QWidget> m_chosen;
        std::unique_ptr<QObject> m_quiet;  // takes the chosen widget's focus events meanwhile
    };
    bool m_focusHeld = false;

    App& m_app;
    std::vector<QWidget*> m_samples;  // the drag sources of the palette pages
    QString m_mediaFolder;
    QString m_controlFolder;
    QString m_fileFolder;  // the folder File1 shows
};

// A widget's width in twips as last set in twips (else from its pixels), and setting it.
int widthTwipsOf(const QWidget* w);
void setWidthTwips(QWidget* w, int width);

}  // namespace tw
