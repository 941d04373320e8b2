// Velkor's window as a screen reader finds it, for atspi-results.py to drive
// over the accessibility bus: the real window, with a stand-in engine that
// runs nothing, a stand-in kernel and drop-in file in a temporary folder,
// stand-in connections for the diagnosis, and a stand-in browser. Nothing runs as root and no file of the machine is read
// or written. It prints where the drop-in file and the record are, then one
// line for each address the browser is asked to open.
#include "KernelFixture.h"
#include "MakerInfo.h"
#include "StandInConnections.h"
#include "StandInEngine.h"
#include "Window1.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QPushButton>
#include <QUrl>

#include <cstdio>

namespace {

// Prints each address it is asked to open.
class PrintingBrowser : public QObject
{
    Q_OBJECT

public slots:
    void print(const QUrl &url)
    {
        std::printf("abierto %s\n", url.toString().toUtf8().constData());
        std::fflush(stdout);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    KernelFixture kernel;
    if (!kernel.isValid())
        return 1;
    const QHash<QString, QString> values = {{QStringLiteral("net.ipv4.tcp_window_scaling"), QStringLiteral("1")},
                                            {QStringLiteral("net.ipv4.tcp_ecn"), QStringLiteral("2")},
                                            {QStringLiteral("net.ipv4.tcp_rmem"), QStringLiteral("4096 87380 16777216")}};
    for (auto it = values.begin(); it != values.end(); ++it)
        kernel.setValue(it.key(), (QString(it.value()).replace(QLatin1Char(' '), QLatin1Char('\t')) + QLatin1Char('\n')).toUtf8());

    QApplication application(argc, argv);
    PrintingBrowser browser;
    QDesktopServices::setUrlHandler(QUrl(MakerInfo::site).scheme(), &browser, "print");

    // The first "Aplicar (root)" installs; every later one is refused.
    int applies = 0;
    Window1 *window = Window1::instance();
    const SystemFiles files = kernel.files();
    window->setEngineFactory([files, values, &applies] {
        auto engine = std::make_unique<StandInEngine>();
        engine->files = files;
        engine->kernelValues = values;
        engine->installs = applies == 0;
        return engine;
    });
    // Connected after the window's own handler, so it counts each press once that has run.
    QObject::connect(window->btnAplicar(), &QPushButton::clicked, window, [&applies] { ++applies; });

    // "Diagnosticar conexiones…" over one loopback connection, briefly.
    ConnectionDiagnosis::Setup diagnosis;
    diagnosis.windowMs = 1000;
    diagnosis.sampleEveryMs = 250;
    diagnosis.read = loopbackConnection;
    window->setDiagnosisSetup(diagnosis);

    std::printf("drop-in %s\nrecord %s\n", files.dropIn.toUtf8().constData(), files.record.toUtf8().constData());
    std::fflush(stdout);
    window->show();
    return application.exec();
}

#include "a11y_window.moc"
