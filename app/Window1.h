#pragma once

#include "ConnectionDiagnosis.h"
#include "FittingCheckBox.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QTextEdit;
class ImageView;
class Velkor1;

// The main window: thirteen controls at fixed places, three buttons that run
// the engine, and hover help in txtDescripcion.
class Window1 : public QMainWindow
{
    Q_OBJECT

public:
    // The shared main window: the open one, or a new one when there is none.
    static Window1 *instance();

    // Makes the engine object that each button press uses; tests may replace it.
    using EngineFactory = std::function<std::unique_ptr<Velkor1>()>;
    void setEngineFactory(EngineFactory factory);
    // How long the diagnosis watches and where it reads the connections;
    // tests shorten it or give fixtures. The window adds the captions and the
    // engine's place for the kernel's values.
    void setDiagnosisSetup(const ConnectionDiagnosis::Setup &setup);

    QLabel *lblInfo() const { return m_lblInfo; }
    QGroupBox *grpOpciones() const { return m_grpOpciones; }
    QCheckBox *cbECN() const { return m_cbECN; }
    QCheckBox *cbBacklog() const { return m_cbBacklog; }
    QCheckBox *cbTimeouts() const { return m_cbTimeouts; }
    QCheckBox *cbBBR() const { return m_cbBBR; }
    QPushButton *btnEstado() const { return m_btnEstado; }
    QPushButton *btnGenerar() const { return m_btnGenerar; }
    QPushButton *btnAplicar() const { return m_btnAplicar; }
    QLabel *lblRuta() const { return m_lblRuta; }
    QTextEdit *txtOutput() const { return m_txtOutput; }
    QTextEdit *txtDescripcion() const { return m_txtDescripcion; }
    ImageView *ImageViewer1() const { return m_ImageViewer1; }

    void cbECN_MouseEnter();
    void cbBacklog_MouseEnter();
    void cbTimeouts_MouseEnter();
    void cbBBR_MouseEnter();
    void btnEstado_Pressed();
    void btnEstado_MouseEnter();
    void btnGenerar_Pressed();
    void btnGenerar_MouseEnter();
    void btnAplicar_Pressed();
    void btnAplicar_MouseEnter();
    void txtDescripcion_MouseEnter();
    // Opens the maker's site; the press is not claimed, so it returns false.
    bool ImageViewer1_MouseDown(int x, int y);

    // The items of the current menu bar, found by their names.
    QMenu *FileMenu() const;
    QAction *FileComparar() const;
    QAction *FileDiagnosticar() const;
    QAction *FileSeparator1() const;
    QAction *FileRestaurar() const;
    QAction *FileSeparator2() const;
    QAction *FileQuit() const;
    QMenu *EditMenu() const;
    QAction *EditUndo() const;
    QAction *EditSeparator1() const;
    QAction *EditCut() const;
    QAction *EditCopy() const;
    QAction *EditPaste() const;
    QAction *EditClear() const;
    QAction *EditSeparator2() const;
    QAction *EditSelectAll() const;
    QMenu *WindowMenu() const;
    QMenu *HelpMenu() const;
    QAction *HelpAcercade() const;

    // Shows the About box, then the long help text; the command is always handled.
    bool _HelpAcercade_Action();
    // Shows, for the file the check boxes build, each value beside the kernel's.
    bool _FileComparar_Action();
    // Watches this machine's TCP connections for a while, with a progress
    // dialog that can cancel, then shows which parts of the file would help them.
    bool _FileDiagnosticar_Action();
    // Asks, then has root remove the drop-in file and set back what still has Velkor's value.
    bool _FileRestaurar_Action();

    // How many times its table of positions and sizes the layout is drawn.
    qreal layoutScale() const { return m_layoutScale; }

protected:
    bool event(QEvent *event) override;

private:
    explicit Window1(QWidget *parent = nullptr);

    // The four check boxes, read in this order when a button is pressed.
    struct TuningOptions
    {
        bool ecn;
        bool backlog;
        bool timeouts;
        bool bbr;
    };
    TuningOptions tuningOptions() const;

    void Layout();
    void CreateControls();
    void placeCentred();
    // Keeps the whole frame, title bar and menu bar included, on the screen:
    // a window too large for it is made smaller and its content scrolls.
    void keepOnScreen();
    void AddMenuHandlers();

    // Works the layout's scale and the labels' ground out again for the
    // window's font, palette and screen, and takes the content size that
    // follows unless the user has resized the window.
    void fitToDesktop();
    // Whether every caption and label is whole with the layout at `scale`.
    bool captionsWholeAt(qreal scale) const;
    void placeControls();
    // Labels keep black text; where the window's colour is too dark for it,
    // they get the text areas' white ground.
    void setLabelGround();

    // Writes the long help text into txtDescripcion with `heading` between its
    // two blocks. The overview goes in first and is read back, so the area
    // always ends up with the same text however often it is written.
    void showComposedHelp(const QString &heading);

    // Runs one engine operation while the window repaints but takes no input,
    // and shows its text, or the reason it could not run, in txtOutput. What
    // a screen reader announces is what `summarize` makes of that text, or
    // the first line of the reason.
    void showEngineResult(const std::function<QString(Velkor1 &)> &operation,
                          const std::function<QString(const QString &)> &summarize);
    // Replaces the whole text of txtOutput and announces `summary` for it.
    void showResult(const QString &text, const QString &summary);

    EngineFactory m_engineFactory;
    ConnectionDiagnosis::Setup m_diagnosisSetup;
    qreal m_layoutScale = 1.0;
    // The size the window itself chose last: any other the user gave it.
    QSize m_chosenSize;
    // Whether a control of the window has had the focus yet: the first one shows its ring.
    bool m_focusedOnce = false;

    QLabel *m_lblInfo = nullptr;
    QGroupBox *m_grpOpciones = nullptr;
    FittingCheckBox *m_cbECN = nullptr;
    FittingCheckBox *m_cbBacklog = nullptr;
    FittingCheckBox *m_cbTimeouts = nullptr;
    FittingCheckBox *m_cbBBR = nullptr;
    QPushButton *m_btnEstado = nullptr;
    QPushButton *m_btnGenerar = nullptr;
    QPushButton *m_btnAplicar = nullptr;
    QLabel *m_lblRuta = nullptr;
    QTextEdit *m_txtOutput = nullptr;
    QTextEdit *m_txtDescripcion = nullptr;
    ImageView *m_ImageViewer1 = nullptr;
};
