// Usage: diagnosis_shot OUTPUT.png   (as root, on an X display)
// Saves the window after "Diagnosticar conexiones…" during a real transfer:
// a stock upload over the network bench's long clean path, made by iperf3
// between two namespaces of this run. The window runs in the uploading end.
#include "NetBenchTexts.h"
#include "PathRig.h"
#include "Window1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTextEdit>
#include <QThread>
#include <QTimer>

#include <cstdio>

namespace {

// Passed as the first argument when the program starts itself again as the window process; main
// takes that branch only when there are exactly three arguments.
const QString windowMode = QStringLiteral("--window");
// The upload runs this long before the window starts, so the diagnosis samples a transfer already
// under way.
constexpr int settleMs = 6000;
// Length of the diagnosis; it also sets the iperf3 duration and how long the parent waits for the
// window.
constexpr int diagnosisMs = 8000;

// In the uploading end: the window diagnoses, then saves itself.
int showWindow(int argc, char *argv[], const QString &output)
{
    QApplication application(argc, argv);
    Window1 *window = Window1::instance();
    ConnectionDiagnosis::Setup setup;
    setup.windowMs = diagnosisMs;
    window->setDiagnosisSetup(setup);
    window->show();
    int status = 1;
    // The first text written to the output area starts a half-second delay before the grab, so the
    // window shows the results; status stays 1 if nothing is written or the save fails.
    QObject::connect(window->txtOutput(), &QTextEdit::textChanged, window, [&] {
        QTimer::singleShot(500, window, [&] {
            status = window->grab().save(output) ? 0 : 1;
            QCoreApplication::quit();
        });
    });
    QTimer::singleShot(500, window, [window] { window->_FileDiagnosticar_Action(); });
    QApplication::exec();
    return status;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 3 && QString::fromLocal8Bit(argv[1]) == windowMode)
        return showWindow(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc != 2) {
        std::fprintf(stderr, "Usage: diagnosis_shot OUTPUT.png\n");
        return 2;
    }
    QCoreApplication application(argc, argv);
    NetBenchTexts::PathSpec path;
    for (const NetBenchTexts::PathSpec &candidate : NetBenchTexts::paths) {
        if (candidate.id == QStringLiteral("long"))
            path = candidate;
    }
    QString error;
    const std::unique_ptr<PathRig> rig = PathRig::make(path, {}, {}, {}, &error);
    if (!rig) {
        std::fprintf(stderr, "No emulated path: %s\n", qPrintable(error));
        return 1;
    }
    QProcess server;
    rig->receiver().enter(server);
    // The server handles one client and then exits; the half-second pause gives it time to listen
    // before the client connects.
    server.start(NetBenchTexts::iperf3, {QStringLiteral("-s"), QStringLiteral("-1")});
    QThread::msleep(500);
    QProcess client;
    rig->sender().enter(client);
    // The run lasts (6000 + 8000) / 1000 + 10 = 24 seconds, so the upload outlasts both the
    // settling time and the diagnosis.
    client.start(NetBenchTexts::iperf3, {QStringLiteral("-c"), NetBenchTexts::receiverAddress, QStringLiteral("-t"),
                                         QString::number((settleMs + diagnosisMs) / 1000 + 10), QStringLiteral("-C"),
                                         NetBenchTexts::stockCongestionControl});
    QThread::msleep(settleMs);
    QProcess window;
    rig->sender().enter(window);
    window.setProcessChannelMode(QProcess::ForwardedChannels);
    // The window process is this same program in window mode, placed in the sender's end like the
    // client, with its output forwarded here.
    window.start(QCoreApplication::applicationFilePath(), {windowMode, QString::fromLocal8Bit(argv[1])});
    // Waits up to 8 + 30 = 38 seconds; a timeout and a non-zero exit both count as not saved.
    const bool saved = window.waitForFinished(diagnosisMs + 30000) && window.exitCode() == 0;
    client.kill();
    server.kill();
    client.waitForFinished();
    server.waitForFinished();
    std::printf("%s\n", saved ? "Saved" : "Not saved");
    return saved ? 0 : 1;
}
