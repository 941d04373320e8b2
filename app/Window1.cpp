#include "Window1.h"

#include "AccessibleTexts.h"
#include "Announcement.h"
#include "EnterWatcher.h"
#include "FittingCheckBox.h"
#include "FocusInSight.h"
#include "HelpTexts.h"
#include "Image1.h"
#include "ImageView.h"
#include "LayoutScale.h"
#include "MenuBar1.h"
#include "PushButton.h"
#include "TextArea.h"
#include "Velkor1.h"
#include "WindowColours.h"
#include "WindowGeometry.h"
#include "WindowPlacement.h"
#include "WindowTexts.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>

namespace {

using WindowColours::fixedBackground;
using WindowColours::fixedText;

// The content area fills the window and scrolls only where the window was
// made smaller than it to fit on the screen (see Window1::keepOnScreen).
QWidget *makeContentArea(QMainWindow *window)
{
    auto *scroller = new QScrollArea(window);
    scroller->setObjectName(QStringLiteral("scroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setContentsMargins(0, 0, 0, 0);
    scroller->setFocusPolicy(Qt::NoFocus);
    scroller->setWidgetResizable(true);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("content"));
    scroller->setWidget(content);
    window->setCentralWidget(scroller);
    keepFocusInSight(scroller);
    return content;
}

// Text areas stay white with black text whatever the desktop theme. An area
// without the focus draws its selection in the inactive colours: the same as
// the text around it, so the selection does not show there.
void fixTextAreaColours(QTextEdit *area)
{
    QPalette palette = area->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, fixedBackground);
        palette.setColor(group, QPalette::Text, fixedText);
    }
    palette.setColor(QPalette::Inactive, QPalette::Highlight, fixedBackground);
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, fixedText);
    area->setPalette(palette);
}

template<typename Control>
Control *place(Control *control, const QString &name, const QRect &geometry)
{
    control->setObjectName(name);
    control->setGeometry(geometry);
    return control;
}

QLabel *makeLabel(QWidget *parent, const QString &name, const QRect &geometry, const QString &text)
{
    auto *label = place(new QLabel(text, parent), name, geometry);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(false);
    return label;
}

QTextEdit *makeTextArea(QWidget *parent, const QString &name, const QRect &geometry, const QString &text)
{
    auto *area = place(new TextArea(parent), name, geometry);
    fixTextAreaColours(area);
    area->setReadOnly(true);
    area->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    area->setTabChangesFocus(true);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setLineWrapMode(QTextEdit::WidgetWidth);
    area->setPlainText(text);
    return area;
}

// A check box or button is named by its caption and described by its help text.
void describe(QWidget *control, const QString &caption, const QString &help)
{
    control->setAccessibleName(caption);
    control->setAccessibleDescription(help);
}

FittingCheckBox *makeCheckBox(QWidget *parent, const QString &name, const QRect &geometry, const QString &caption,
                              const QString &help)
{
    auto *box = place(new FittingCheckBox(caption, parent), name, geometry);
    box->setTristate(false);
    box->setChecked(false);
    describe(box, caption, help);
    return box;
}

QPushButton *makeButton(QWidget *parent, const QString &name, const QRect &geometry, const QString &caption,
                        const QString &help)
{
    auto *button = place(new PushButton(caption, parent), name, geometry);
    describe(button, caption, help);
    return button;
}

// What the pointer entering `control` writes into the help area, the Tab key
// bringing the focus to it writes too.
void explainOn(QWidget *control, const std::function<void()> &explain)
{
    onMouseEnter(control, explain);
    onTabFocus(control, explain);
}

} // namespace

Window1 *Window1::instance()
{
    // Held weakly: a closed and deleted window is created anew on the next request.
    static QPointer<Window1> shared;
    if (!shared)
        shared = new Window1;
    return shared;
}

Window1::Window1(QWidget *parent)
    : QMainWindow(parent)
    , m_engineFactory([] { return std::make_unique<Velkor1>(); })
{
    Layout();
    CreateControls();
    AddMenuHandlers();
    fitToDesktop();
}

void Window1::setEngineFactory(EngineFactory factory)
{
    m_engineFactory = std::move(factory);
}

void Window1::Layout()
{
    setAttribute(Qt::WA_DeleteOnClose);
    setMenuBar(MenuBar1::instance());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(WindowTexts::title);
    setMinimumSize(WindowGeometry::minimumSize);
    setMaximumSize(WindowGeometry::maximumSize);
    makeContentArea(this);
    // Placed once before the frame is known, so that a screen without a
    // window manager gets it right at once (see fitToDesktop); again when
    // the frame is there.
    onFirstExposure(this, [this] { keepOnScreen(); });
    // The control that has the focus at start shows its ring before any key,
    // as one reached by Tab does; a mouse click hides it, as usual. Set once
    // that focus has arrived: Qt clears the ring on a focus no key gave.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (m_focusedOnce || !now || now->window() != this)
            return;
        m_focusedOnce = true;
        setAttribute(Qt::WA_KeyboardFocusChange);
        now->update();
    });
    const auto watchScreen = [this](QScreen *screen) {
        connect(screen, &QScreen::logicalDotsPerInchChanged, this, &Window1::fitToDesktop);
    };
    for (QScreen *screen : QGuiApplication::screens())
        watchScreen(screen);
    connect(qApp, &QGuiApplication::screenAdded, this, watchScreen);
}

void Window1::placeCentred()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame(QPoint(), size());
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

void Window1::keepOnScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    auto *scroller = static_cast<QScrollArea *>(centralWidget());
    const QSize scrollBars(scroller->verticalScrollBar()->sizeHint().width(),
                           scroller->horizontalScrollBar()->sizeHint().height());
    const WindowPlace place = fitOnScreen(frameGeometry(), size(), screen->availableGeometry(), scrollBars);
    scroller->widget()->setMinimumSize(place.cut ? LayoutScale::scaled(WindowGeometry::contentSize, m_layoutScale)
                                                 : QSize(0, 0));
    if (place.framePosition != frameGeometry().topLeft())
        move(place.framePosition);
    if (place.clientSize != size())
        resize(place.clientSize);
    m_chosenSize = place.clientSize;
}

void Window1::CreateControls()
{
    namespace G = WindowGeometry;
    namespace T = WindowTexts;
    namespace H = HelpTexts;
    QWidget *content = static_cast<QScrollArea *>(centralWidget())->widget();

    m_lblInfo = makeLabel(content, QStringLiteral("lblInfo"), G::lblInfo, T::lblInfo);

    m_grpOpciones = place(new QGroupBox(T::grpOpciones, content), QStringLiteral("grpOpciones"), G::grpOpciones);

    m_cbECN = makeCheckBox(m_grpOpciones, QStringLiteral("cbECN"), G::insideGroup(G::cbECN), T::cbECN, H::cbECN);
    explainOn(m_cbECN, [this] { cbECN_MouseEnter(); });

    m_cbBacklog = makeCheckBox(m_grpOpciones, QStringLiteral("cbBacklog"), G::insideGroup(G::cbBacklog), T::cbBacklog, H::cbBacklog);
    explainOn(m_cbBacklog, [this] { cbBacklog_MouseEnter(); });

    m_cbTimeouts = makeCheckBox(m_grpOpciones, QStringLiteral("cbTimeouts"), G::insideGroup(G::cbTimeouts), T::cbTimeouts, H::cbTimeouts);
    explainOn(m_cbTimeouts, [this] { cbTimeouts_MouseEnter(); });

    m_cbBBR = makeCheckBox(content, QStringLiteral("cbBBR"), G::cbBBR, T::cbBBR, H::cbBBR);
    explainOn(m_cbBBR, [this] { cbBBR_MouseEnter(); });

    m_btnEstado = makeButton(content, QStringLiteral("btnEstado"), G::btnEstado, T::btnEstado, H::btnEstado);
    connect(m_btnEstado, &QPushButton::clicked, this, &Window1::btnEstado_Pressed);
    explainOn(m_btnEstado, [this] { btnEstado_MouseEnter(); });

    m_btnGenerar = makeButton(content, QStringLiteral("btnGenerar"), G::btnGenerar, T::btnGenerar, H::btnGenerar);
    connect(m_btnGenerar, &QPushButton::clicked, this, &Window1::btnGenerar_Pressed);
    explainOn(m_btnGenerar, [this] { btnGenerar_MouseEnter(); });

    m_btnAplicar = makeButton(content, QStringLiteral("btnAplicar"), G::btnAplicar, T::btnAplicar, H::btnAplicar);
    connect(m_btnAplicar, &QPushButton::clicked, this, &Window1::btnAplicar_Pressed);
    explainOn(m_btnAplicar, [this] { btnAplicar_MouseEnter(); });

    m_lblRuta = makeLabel(content, QStringLiteral("lblRuta"), G::lblRuta, T::lblRuta);

    m_txtOutput = makeTextArea(content, QStringLiteral("txtOutput"), G::txtOutput, QString());
    m_txtOutput->setAccessibleName(AccessibleTexts::txtOutput);

    m_txtDescripcion = makeTextArea(content, QStringLiteral("txtDescripcion"), G::txtDescripcion, HelpTexts::introduction);
    QFont bold = m_txtDescripcion->font();
    bold.setBold(true);
    m_txtDescripcion->setFont(bold);
    m_txtDescripcion->setAccessibleName(AccessibleTexts::txtDescripcion);
    describeByFirstLine(m_txtDescripcion);
    onMouseEnter(m_txtDescripcion, [this] { txtDescripcion_MouseEnter(); });
    writeOnTabFocus(m_txtDescripcion, [this] { txtDescripcion_MouseEnter(); });

    m_ImageViewer1 = place(new ImageView(content), QStringLiteral("ImageViewer1"), G::ImageViewer1);
    m_ImageViewer1->setAccessibleName(AccessibleTexts::ImageViewer1);
    m_ImageViewer1->setAccessibleDescription(AccessibleTexts::ImageViewer1Description);
    // What a click does, for the mouse too: said on rest, and shown by the pointer.
    m_ImageViewer1->setToolTip(AccessibleTexts::ImageViewer1Description);
    m_ImageViewer1->setCursor(Qt::PointingHandCursor);
    const QPixmap logo = Image1();
    m_ImageViewer1->setPicture(logo);
    setWindowIcon(QIcon(logo)); // the logo also marks the window in the task bar
    connect(m_ImageViewer1, &ImageView::pressed, this,
            [this](const QPoint &at) { ImageViewer1_MouseDown(at.x(), at.y()); });

    // The focus order of the controls, the group box's three check boxes first.
    const QList<QWidget *> focusOrder = {m_cbECN, m_cbBacklog, m_cbTimeouts, m_cbBBR, m_btnEstado,
                                         m_btnGenerar, m_btnAplicar, m_txtOutput, m_txtDescripcion,
                                         m_ImageViewer1};
    for (qsizetype i = 1; i < focusOrder.size(); ++i)
        setTabOrder(focusOrder[i - 1], focusOrder[i]);
}
