/*
 * Checks what a screen reader is told after each operation of the window, and how the help area is
 * described. With Qt 6.8 or later an update handler collects announcement events into a file-scope
 * list, and told() takes that list and accepts exactly one polite announcement made for the output
 * area; with older Qt it reads the ResultNotice child of the output area and the area's accessible
 * description instead. init builds a fresh KernelFixture holding three kernel values and shows the
 * window; each data row installs a StandInEngine through the window's engine factory, ticks boxes,
 * and runs the operation from a button or the File menu while checking that the focus stays put.
 * cleanup closes the window, delivers deferred deletions and removes the handler.
 */
#include "ConfirmationAnswerer.h"
#include "KernelFixture.h"
#include "MenuClicks.h"
#include "StandInEngine.h"
#include "Window1.h"

#include <QAccessible>
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QAccessibleAnnouncementEvent>
#endif
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
#include "ResultNotice.h"
#endif

#include <utility>

namespace {

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
// One announcement as the update handler saw it: the object it was made for, its words and its
// politeness.
struct Heard
{
    QObject *object;
    QString message;
    QAccessible::AnnouncementPoliteness politeness;
};
// Kept at file scope because the handler is a plain function with no context of its own; told()
// empties it each time it reads it.
QList<Heard> heard;

void hear(QAccessibleEvent *event)
{
    if (event->type() != QAccessible::Announcement)
        return;
    // The type was checked just above, so this downcast matches the event.
    const auto *announcement = static_cast<QAccessibleAnnouncementEvent *>(event);
    heard.append({announcement->object(), announcement->message(), announcement->politeness()});
}
#endif

} // namespace

// What a screen reader is told after each operation: one short line about its
// outcome, for the output area, while the focus stays where it was.
class TestAnnouncements : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void eachOperationTellsItsOutcome_data();
    void eachOperationTellsItsOutcome();
    void helpAreaIsDescribedByItsFirstLine();

private:
    // What a screen reader was told for the output area since the last operation.
    QString told();

    QPointer<Window1> m_window;
    std::unique_ptr<KernelFixture> m_kernel;
};

void TestAnnouncements::init()
{
    m_kernel = std::make_unique<KernelFixture>();
    QVERIFY(m_kernel->isValid());
    m_kernel->setValue(QStringLiteral("net.ipv4.tcp_window_scaling"), "1\n");
    m_kernel->setValue(QStringLiteral("net.ipv4.tcp_ecn"), "2\n");
    m_kernel->setValue(QStringLiteral("net.ipv4.tcp_rmem"), "4096\t87380\t16777216\n");
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    heard.clear();
    // Installed before the window is shown, so every announcement the window makes from then on is
    // recorded.
    QAccessible::installUpdateHandler(hear);
#endif
    m_window = Window1::instance();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    m_window->activateWindow();
    QTRY_VERIFY(m_window->isActiveWindow());
}

void TestAnnouncements::cleanup()
{
    if (m_window)
        m_window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Restores the default handling of accessibility updates.
    QAccessible::installUpdateHandler(nullptr);
#endif
}

QString TestAnnouncements::told()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // One polite announcement, made for the output area.
    const QList<Heard> now = std::exchange(heard, {});
    // Both no announcement and several fail: the warning gives the count, and the empty result
    // makes the comparison in the test fail.
    if (now.size() != 1) {
        qWarning("%d announcements", int(now.size()));
        return QString();
    }
    // An announcement made for another object, or one that is not polite, is rejected, with a
    // warning naming the object it was made for.
    if (now[0].object != m_window->txtOutput() || now[0].politeness != QAccessible::AnnouncementPoliteness::Polite) {
        qWarning("announced for %s, politeness %d", qPrintable(now[0].object ? now[0].object->objectName() : QString()),
                 int(now[0].politeness));
        return QString();
    }
    return now[0].message;
#else
    // Without announcements: a notice, shown at once, and the output area
    // described by the same words, read when it gets the focus.
    const auto *notice = m_window->txtOutput()->findChild<ResultNotice *>();
    QAccessibleInterface *output = QAccessible::queryAccessibleInterface(m_window->txtOutput());
    if (!notice || !output) {
        qWarning("no notice shown");
        return QString();
    }
    const QString message = notice->accessible()->text(QAccessible::Name);
    // The notice must be a Notification with no object of its own, and the output area's
    // description must carry the same words as the notice's name.
    if (notice->accessible()->role() != QAccessible::Notification || notice->accessible()->object()
        || output->text(QAccessible::Description) != message) {
        qWarning("the notice is not a notification of its own, or the output is described otherwise");
        return QString();
    }
    return message;
#endif
}

void TestAnnouncements::eachOperationTellsItsOutcome_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("expected");
    const QStringList none;
    // The three boxes that add optional groups; ticking all of them raises the count in the
    // generated file from 6 to 11.
    const QStringList all{"cbECN", "cbBacklog", "cbTimeouts"};
    QTest::newRow("status: the kernel line") << "btnEstado" << none << "" << "Kernel: 6.1.0-prueba";
    QTest::newRow("status that cannot run") << "btnEstado" << none << "fails" << "Error: no se pudo iniciar bash";
    QTest::newRow("conf: the base block") << "btnGenerar" << none << "" << "Fichero generado con 6 ajustes.";
    QTest::newRow("conf: three groups") << "btnGenerar" << all << "" << "Fichero generado con 11 ajustes.";
    QTest::newRow("apply: the check") << "btnAplicar" << QStringList{"cbECN"} << ""
                                      << "Comprobación: valores del fichero en vigor: 2 de 7.";
    QTest::newRow("apply: every value in force") << "btnAplicar" << QStringList{"cbECN"} << "reloads"
                                                 << "Comprobación: valores del fichero en vigor: 7 de 7.";
    // Only the check that ends the text counts, whatever a login profile printed before it.
    QTest::newRow("apply: the check, after a look-alike line") << "btnAplicar" << QStringList{"cbECN"} << "heading printed"
                                                               << "Comprobación: valores del fichero en vigor: 2 de 7.";
    QTest::newRow("apply: nothing installed") << "btnAplicar" << none << "refuses" << "* Applying /etc/sysctl.d/99-velkor.conf ...";
    QTest::newRow("compare") << "FileComparar" << QStringList{"cbECN"} << ""
                             << "Valores que cambiarían: 1 de 7 (suben 0, bajan 0). Claves que este kernel no tiene: 4. "
                                "%1 no está instalado.";
    QTest::newRow("restore: nothing to restore") << "FileRestaurar" << none << ""
                                                 << "No hay nada que restaurar: %1 no está instalado y no hay registro "
                                                    "de valores anteriores (%2).";
    QTest::newRow("restore: cancelled") << "FileRestaurar" << none << "Cancelar"
                                        << "Restauración cancelada: no se ha cambiado nada.";
    QTest::newRow("restore: root never ran")
        << "FileRestaurar" << none << "Restaurar"
        << "No se ha cambiado nada: no se obtuvieron privilegios de administrador (autenticación rechazada o cancelada).";
}

void TestAnnouncements::eachOperationTellsItsOutcome()
{
    QFETCH(QString, operation);
    QFETCH(QStringList, ticked);
    QFETCH(QString, setup);
    QFETCH(QString, expected);
    // The drop-in and record paths differ for each fixture, so they are put into the expected text
    // here.
    expected = expected.replace(QStringLiteral("%1"), m_kernel->dropInPath())
                   .replace(QStringLiteral("%2"), m_kernel->recordPath());
    const SystemFiles files = m_kernel->files();
    m_window->setEngineFactory([files, setup] {
        auto engine = std::make_unique<StandInEngine>();
        engine->files = files;
        // Every row installs except refuses; only the matching row sets fails or reloads, or the
        // text printed before the check.
        engine->installs = setup != QStringLiteral("refuses");
        engine->fails = setup == QStringLiteral("fails");
        engine->reloads = setup == QStringLiteral("reloads");
        if (setup == QStringLiteral("heading printed"))
            engine->printed = QStringLiteral("Comprobación: valores del fichero en vigor: 7 de 7.\n");
        return engine;
    });
    for (const QString &box : ticked)
        m_window->findChild<QCheckBox *>(box)->setChecked(true);
    std::optional<ConfirmationAnswerer> answerer;
    // Only the two restore rows whose setup is a button label get an installed drop-in and an
    // answerer.
    if (setup == QStringLiteral("Cancelar") || setup == QStringLiteral("Restaurar")) {
        // Something to restore, so that the question comes; `setup` is the answer.
        QVERIFY(m_kernel->installDropIn(QStringLiteral("net.ipv4.tcp_ecn=1\n")));
        answerer.emplace(setup);
    }
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Cleared after setup, so only the operation's own announcements are counted.
    heard.clear();
#endif

    if (auto *button = m_window->findChild<QPushButton *>(operation)) {
        // Buttons are run from the keyboard with Space on the focused button, after which the
        // focus must still be on that button.
        button->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), button);
        QTest::keyClick(button, Qt::Key_Space);
        QCOMPARE(QApplication::focusWidget(), button);
    } else {
        auto *item = m_window->menuBar()->findChild<QAction *>(operation);
        QVERIFY(item);
        // Menu items are chosen with the focus parked on cbBBR, which must hold it again once the
        // operation has written its output.
        m_window->cbBBR()->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), m_window->cbBBR());
        chooseMenuItem(m_window->menuBar(), m_window->FileMenu(), item);
        QTRY_VERIFY(!m_window->txtOutput()->toPlainText().isEmpty());
        if (answerer) {
            // As the window system does once the question has closed.
            m_window->activateWindow();
            QTRY_COMPARE(QApplication::focusWidget(), m_window->cbBBR());
        } else {
            QCOMPARE(QApplication::focusWidget(), m_window->cbBBR());
        }
    }
    // The told line must also appear in the output text; only btnGenerar may tell a line that its
    // output does not contain.
    QCOMPARE(told(), expected);
    // What is told is a summary of what is shown.
    if (!m_window->txtOutput()->toPlainText().contains(expected))
        QVERIFY(operation == QStringLiteral("btnGenerar"));
}

void TestAnnouncements::helpAreaIsDescribedByItsFirstLine()
{
    QTextEdit *help = m_window->txtDescripcion();
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(help);
    QVERIFY(accessible);
    // The area's name is fixed; its description before any focus or hover is the opening sentence,
    // here with a double space that the long help's first line does not have.
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Ayuda"));
    QCOMPARE(accessible->text(QAccessible::Description),
             QStringLiteral("Velkor es una herramienta gráfica  que permite consultar, generar y aplicar ajustes de red "
                            "TCP/IP avanzados en sistemas Linux."));
    // Tab to the area writes the long help, which starts with an empty line;
    // a screen reader that reads the area when the focus arrives finds its
    // first words described.
    const QString firstLine = QStringLiteral("Velkor es una herramienta gráfica que permite consultar, generar y "
                                             "aplicar ajustes de red TCP/IP avanzados en sistemas Linux.");
    // The focus starts on the output area, so that a single Tab moves it to the help area.
    m_window->txtOutput()->setFocus(Qt::MouseFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), m_window->txtOutput());
    QString describedOnArrival;
    // Records the help area's description at the moment focusChanged reports that it has the
    // focus; the connection is dropped right after the Tab.
    const QMetaObject::Connection arrival = connect(qApp, &QApplication::focusChanged, this, [&](QWidget *, QWidget *now) {
        if (now == help)
            describedOnArrival = accessible->text(QAccessible::Description);
    });
    QTest::keyClick(m_window->txtOutput(), Qt::Key_Tab);
    disconnect(arrival);
    QCOMPARE(QApplication::focusWidget(), help);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Written as the focus arrives.
    QCOMPARE(describedOnArrival, firstLine);
#else
    // Written once the focus is known: before, Orca 43 follows the new text's
    // caret to the area, silently, and then says nothing of it.
    QVERIFY2(describedOnArrival != firstLine, "the help was written before the focus was made known");
    // The long help is written later, so the description changes only after the focus has arrived.
    QTRY_COMPARE(accessible->text(QAccessible::Description), firstLine);
#endif
    // The help text itself starts with a newline, while the description holds the sentence that
    // follows it.
    QVERIFY(help->toPlainText().startsWith(QLatin1Char('\n')));
    // And the mouse over a button writes its help.
    QTest::mouseMove(m_window->btnEstado());
    // Hovering a button rewrites the help and its description with that button's text.
    QTRY_COMPARE(accessible->text(QAccessible::Description),
                 QStringLiteral("Lee valores actuales (sysctl) y los muestra abajo. No modifica nada."));
}

QTEST_MAIN(TestAnnouncements)
#include "tst_announcements.moc"
