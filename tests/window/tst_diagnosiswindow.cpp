#include "DiagnosisTexts.h"
#include "KernelFixture.h"
#include "MenuClicks.h"
#include "RecordingVelkor1.h"
#include "StandInConnections.h"
#include "Window1.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>

// "Diagnosticar conexiones…" in the window: a progress dialog that can
// cancel, the rest of the window still meanwhile, and the outcome shown and
// spoken. The connections are a stand-in for the kernel's answer.
class TestDiagnosisWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showsProgressThenTheOutcome();
    void cancelStopsAtOnce();

private:
    QProgressDialog *startDiagnosis(int windowMs);

    QPointer<Window1> m_window;
    std::unique_ptr<KernelFixture> m_kernel;
};

void TestDiagnosisWindow::init()
{
    m_kernel = std::make_unique<KernelFixture>();
    QVERIFY(m_kernel->isValid());
    m_window = Window1::instance();
    const SystemFiles files = m_kernel->files();
    m_window->setEngineFactory([files]() -> std::unique_ptr<Velkor1> {
        auto engine = std::make_unique<RecordingVelkor1>();
        engine->files = files;
        return engine;
    });
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    m_window->activateWindow();
    QTRY_VERIFY(m_window->isActiveWindow());
}

void TestDiagnosisWindow::cleanup()
{
    if (m_window)
        m_window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QProgressDialog *TestDiagnosisWindow::startDiagnosis(int windowMs)
{
    ConnectionDiagnosis::Setup setup;
    setup.windowMs = windowMs;
    setup.sampleEveryMs = 50;
    setup.read = loopbackConnection;
    m_window->setDiagnosisSetup(setup);
    m_window->cbBBR()->setFocus(Qt::TabFocusReason);
    chooseMenuItem(m_window->menuBar(), m_window->FileMenu(), m_window->FileDiagnosticar());
    auto *progress = m_window->findChild<QProgressDialog *>(QStringLiteral("dlgDiagnostico"));
    // The callers check that it showed.
    return progress && QTest::qWaitFor([progress] { return progress->isVisible(); }) ? progress : nullptr;
}

void TestDiagnosisWindow::showsProgressThenTheOutcome()
{
    QProgressDialog *progress = startDiagnosis(1500);
    QVERIFY(progress);
    QCOMPARE(progress->accessibleName(), DiagnosisTexts::progressTitle);
    QTRY_VERIFY(progress->value() > 0);
    // Meanwhile the window takes no other command.
    userClick(m_window->btnEstado(), m_window->btnEstado()->rect().center());
    QCOMPARE(m_window->txtOutput()->toPlainText(), QString());

    QTRY_VERIFY_WITH_TIMEOUT(!m_window->txtOutput()->toPlainText().isEmpty(), 10000);
    const QString shown = m_window->txtOutput()->toPlainText();
    // The one connection is on loopback: nothing to judge, said so.
    QCOMPARE(shown.trimmed().section(QLatin1Char('\n'), -1), DiagnosisTexts::summaryNothingJudged);
    QVERIFY(shown.contains(DiagnosisTexts::notSeen));
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    QCOMPARE(m_window->txtOutput()->accessibleDescription(), DiagnosisTexts::summaryNothingJudged);
#endif
    QTRY_VERIFY(!m_window->findChild<QProgressDialog *>(QStringLiteral("dlgDiagnostico")));
    // As the window system does once the dialog has closed: the focus is back where it was.
    m_window->activateWindow();
    QTRY_COMPARE(QApplication::focusWidget(), m_window->cbBBR());
    // The window takes commands again.
    userClick(m_window->btnEstado(), m_window->btnEstado()->rect().center());
    QTRY_VERIFY(m_window->txtOutput()->toPlainText() != shown);
}

void TestDiagnosisWindow::cancelStopsAtOnce()
{
    QProgressDialog *progress = startDiagnosis(3600 * 1000);
    QVERIFY(progress);
    auto *cancel = progress->findChild<QPushButton *>();
    QVERIFY(cancel);
    QCOMPARE(cancel->text(), DiagnosisTexts::progressCancel);
    userClick(cancel, cancel->rect().center());
    QTRY_COMPARE(m_window->txtOutput()->toPlainText(), DiagnosisTexts::cancelled);
    QTRY_VERIFY(!m_window->findChild<QProgressDialog *>(QStringLiteral("dlgDiagnostico")));
}

QTEST_MAIN(TestDiagnosisWindow)
#include "tst_diagnosiswindow.moc"
