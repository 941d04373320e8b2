#include "HelpTextBytes.h"
#include "RecordingVelkor1.h"
#include "Window1.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>

namespace {

// Counts the Enter events that reach one widget, to show that a pointer move
// really entered it.
class EnterCounter : public QObject
{
public:
    explicit EnterCounter(QWidget *widget)
        : QObject(widget)
    {
        widget->installEventFilter(this);
    }

    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Enter)
            ++count;
        return false;
    }
};

// A point left of and above the window, in its coordinates.
const QPoint outside(-40, -40);

using HelpTextBytes::ecnHelp;
using HelpTextBytes::backlogHelp;
using HelpTextBytes::timeoutsHelp;
using HelpTextBytes::bbrHelp;
using HelpTextBytes::estadoHelp;
using HelpTextBytes::generarHelp;
using HelpTextBytes::aplicarHelp;

} // namespace

// What the help area says as the mouse pointer moves over the window.
class TestHoverHelp : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void singleTexts_data();
    void singleTexts();
    void composedText_data();
    void composedText();
    void composedTextLines();
    void controlsWithoutHandlerLeaveTheHelpAlone_data();
    void controlsWithoutHandlerLeaveTheHelpAlone();
    void tickingAndPressingLeaveTheHelpAlone();

private:
    QByteArray help() const { return m_window->txtDescripcion()->toPlainText().toUtf8(); }
    // Moves the pointer out of the window and back in at `at` inside `widget`;
    // returns how many Enter events reached `widget`.
    int enterFromOutside(QWidget *widget, const QPoint &at = QPoint());
    // Moves the pointer to the centre of `widget`; returns how many Enter events reached it.
    int moveOnto(QWidget *widget);

    QPointer<Window1> m_window;
};

void TestHoverHelp::init()
{
    m_window = Window1::instance();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    m_window->setEngineFactory([] { return std::make_unique<RecordingVelkor1>(); });
    // Each test starts with the pointer outside, so that its first move enters.
    QTest::mouseMove(m_window, outside);
}

void TestHoverHelp::cleanup()
{
    if (m_window)
        m_window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

int TestHoverHelp::enterFromOutside(QWidget *widget, const QPoint &at)
{
    QTest::mouseMove(m_window, outside);
    EnterCounter counter(widget);
    QTest::mouseMove(widget, at);
    return counter.count;
}

int TestHoverHelp::moveOnto(QWidget *widget)
{
    EnterCounter counter(widget);
    QTest::mouseMove(widget);
    return counter.count;
}

void TestHoverHelp::singleTexts_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("cbECN") << "cbECN" << ecnHelp;
    QTest::newRow("cbBacklog") << "cbBacklog" << backlogHelp;
    QTest::newRow("cbTimeouts") << "cbTimeouts" << timeoutsHelp;
    QTest::newRow("cbBBR") << "cbBBR" << bbrHelp;
    QTest::newRow("btnEstado") << "btnEstado" << estadoHelp;
    QTest::newRow("btnGenerar") << "btnGenerar" << generarHelp;
    QTest::newRow("btnAplicar") << "btnAplicar" << aplicarHelp;
}

void TestHoverHelp::singleTexts()
{
    QFETCH(QString, control);
    QFETCH(QByteArray, expected);
    auto *widget = m_window->findChild<QWidget *>(control);
    QVERIFY(widget);

    // From the composed text, so that an append would show.
    QCOMPARE(moveOnto(m_window->txtDescripcion()), 1);
    QCOMPARE(moveOnto(widget), 1);
    QCOMPARE(help(), expected);

    // Leaving changes nothing; entering again writes the same text, not a second copy.
    QTest::mouseMove(m_window->centralWidget(), QPoint(5, 5));
    QCOMPARE(help(), expected);
    QCOMPARE(moveOnto(widget), 1);
    QCOMPARE(help(), expected);
}

void TestHoverHelp::composedText_data()
{
    QTest::addColumn<int>("entries");
    QTest::newRow("once") << 1;
    QTest::newRow("twice") << 2;
    QTest::newRow("seven times") << 7;
}

void TestHoverHelp::composedText()
{
    QFETCH(int, entries);
    const QByteArray expected = HelpTextBytes::composed(HelpTextBytes::hoverHeading);
    QCOMPARE(moveOnto(m_window->btnAplicar()), 1);
    for (int i = 0; i < entries; ++i) {
        QCOMPARE(enterFromOutside(m_window->txtDescripcion()), 1);
        QCOMPARE(help(), expected);
    }
}

void TestHoverHelp::composedTextLines()
{
    QCOMPARE(moveOnto(m_window->txtDescripcion()), 1);
    const QByteArray text = help();
    const QList<QByteArray> lines = text.split('\n');
    QCOMPARE(lines.size(), 28);
    QCOMPARE(lines[0], QByteArray());
    QCOMPARE(lines[1], QByteArray("Velkor es una herramienta gr\xC3\xA1""fica que permite consultar, generar y aplicar ajustes de red TCP/IP avanzados en sistemas Linux."));
    QCOMPARE(lines[15], QByteArray("Pasa el rat\xC3\xB3n sobre una opci\xC3\xB3n para ver su descripci\xC3\xB3n."));
    QCOMPARE(lines[16], QByteArray("99-velkor.conf"));
    QVERIFY(text.endsWith("(en segundos)"));
    QVERIFY(lines[23].startsWith("net.ipv4.tcp_ecn=1" + QByteArray(14, ' ') + "# "));
    QVERIFY(lines[24].startsWith("net.core.netdev_max_backlog=5000 # "));
    // The comments of the reference lines stand in their columns.
    const QList<int> hashColumns = {33, 33, 33, 41, 41, 33, 33, 34, 33, 33, 33};
    for (int i = 0; i < hashColumns.size(); ++i)
        QCOMPARE(lines[17 + i].indexOf('#') + 1, hashColumns[i]);
}

void TestHoverHelp::controlsWithoutHandlerLeaveTheHelpAlone_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QPoint>("at");
    QTest::newRow("lblInfo") << "lblInfo" << QPoint();
    QTest::newRow("lblRuta") << "lblRuta" << QPoint();
    // Below the check boxes, where only the group box itself lies.
    QTest::newRow("grpOpciones") << "grpOpciones" << QPoint(500, 100);
    QTest::newRow("txtOutput") << "txtOutput" << QPoint();
    QTest::newRow("ImageViewer1") << "ImageViewer1" << QPoint();
    QTest::newRow("window background") << "content" << QPoint(5, 5);
}

void TestHoverHelp::controlsWithoutHandlerLeaveTheHelpAlone()
{
    QFETCH(QString, control);
    QFETCH(QPoint, at);
    auto *widget = m_window->findChild<QWidget *>(control);
    QVERIFY(widget);
    const QPoint point = at.isNull() ? widget->rect().center() : at;

    QCOMPARE(moveOnto(m_window->btnGenerar()), 1);
    QCOMPARE(enterFromOutside(widget, point), 1);
    QCOMPARE(help(), generarHelp);

    QCOMPARE(moveOnto(m_window->btnEstado()), 1);
    QCOMPARE(help(), estadoHelp);
}

void TestHoverHelp::tickingAndPressingLeaveTheHelpAlone()
{
    QCOMPARE(moveOnto(m_window->cbBBR()), 1);
    QTest::mouseClick(m_window->cbBBR(), Qt::LeftButton);
    QVERIFY(m_window->cbBBR()->isChecked());
    QCOMPARE(help(), bbrHelp);

    for (QCheckBox *box : {m_window->cbECN(), m_window->cbBacklog(), m_window->cbTimeouts()}) {
        QTest::mouseMove(box);
        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(box->isChecked());
    }
    QCOMPARE(moveOnto(m_window->cbECN()), 1);
    QCOMPARE(help(), ecnHelp);
    QCOMPARE(moveOnto(m_window->txtDescripcion()), 1);
    QCOMPARE(help(), HelpTextBytes::composed(HelpTextBytes::hoverHeading));

    QCOMPARE(moveOnto(m_window->btnGenerar()), 1);
    QTest::mouseClick(m_window->btnGenerar(), Qt::LeftButton);
    QCOMPARE(help(), generarHelp);
    QCOMPARE(moveOnto(m_window->btnEstado()), 1);
    QTest::mouseClick(m_window->btnEstado(), Qt::LeftButton);
    QCOMPARE(help(), estadoHelp);
}

QTEST_MAIN(TestHoverHelp)
#include "tst_hoverhelp.moc"
