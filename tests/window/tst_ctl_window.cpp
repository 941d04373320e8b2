#include "Window1.h"

#include <QCheckBox>
#include <QProcess>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>

// "Generar conf" in the window and velkorctl generate on the same machine,
// with the same boxes, give the same bytes: one engine. Both read this
// machine's values and files and change nothing.
class TestCtlWindow : public QObject
{
    Q_OBJECT

private slots:
    void sameFileAsTheWindow_data();
    void sameFileAsTheWindow();
};

void TestCtlWindow::sameFileAsTheWindow_data()
{
    QTest::addColumn<QList<bool>>("boxes"); // ecn, backlog, timeouts, bbr

    QTest::newRow("no box") << QList<bool>{false, false, false, false};
    QTest::newRow("ECN and backlogs") << QList<bool>{true, true, false, false};
    QTest::newRow("time-outs") << QList<bool>{false, false, true, false};
    QTest::newRow("every box") << QList<bool>{true, true, true, true};
}

void TestCtlWindow::sameFileAsTheWindow()
{
    QFETCH(QList<bool>, boxes);

    const QStringList options{QStringLiteral("--ecn"), QStringLiteral("--backlog"), QStringLiteral("--timeouts"),
                              QStringLiteral("--bbr")};
    QStringList arguments{QStringLiteral("generate")};
    for (qsizetype i = 0; i < options.size(); ++i) {
        if (boxes[i])
            arguments.append(options[i]);
    }
    QProcess ctl;
    ctl.start(QStringLiteral(VELKORCTL_PATH), arguments);
    QVERIFY(ctl.waitForFinished(-1));
    QCOMPARE(ctl.exitStatus(), QProcess::NormalExit);
    QCOMPARE(ctl.exitCode(), 0);
    const QByteArray printed = ctl.readAllStandardOutput();

    Window1 *window = Window1::instance();
    window->cbECN()->setChecked(boxes[0]);
    window->cbBacklog()->setChecked(boxes[1]);
    window->cbTimeouts()->setChecked(boxes[2]);
    window->cbBBR()->setChecked(boxes[3]);
    window->btnGenerar()->click();
    QVERIFY(printed.startsWith("# 99-velkor.conf"));
    QCOMPARE(window->txtOutput()->toPlainText().toUtf8(), printed);
}

QTEST_MAIN(TestCtlWindow)
#include "tst_ctl_window.moc"
