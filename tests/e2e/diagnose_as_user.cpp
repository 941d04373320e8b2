// Usage: diagnose_as_user WINDOW_MS [SYSCTL_ROOT]
// Runs "Diagnosticar conexiones…" on this process's network namespace for
// WINDOW_MS milliseconds and prints its report on standard output; the
// settings in force are read from SYSCTL_ROOT (/proc/sys by default). The
// tests run it as an ordinary user, as root, and under strace.
#include "ConnectionDiagnosis.h"
#include "WindowTexts.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    bool valid = arguments.size() == 1 || arguments.size() == 2;
    ConnectionDiagnosis::Setup setup;
    setup.windowMs = valid ? arguments[0].toInt(&valid) : 0;
    if (!valid)
        return 2;
    if (arguments.size() == 2)
        setup.sysctlRoot = arguments[1];
    setup.captions = {WindowTexts::cbECN, WindowTexts::cbBacklog, WindowTexts::cbTimeouts, WindowTexts::cbBBR};
    ConnectionDiagnosis diagnosis(setup);
    QObject::connect(&diagnosis, &ConnectionDiagnosis::finished, &app, [&app](const DiagnosisOutcome &outcome) {
        const QByteArray text = outcome.text.toUtf8() + '\n';
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        app.quit();
    });
    diagnosis.start();
    return app.exec();
}
