#include "CommandRunner.h"

#include "EngineTexts.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>

namespace {

void waitForEnd(QProcess &process)
{
    // With an application object, wait in a local event loop so that the
    // window keeps painting while a long command (or a password dialog) runs.
    if (QCoreApplication::instance() && process.state() != QProcess::NotRunning) {
        QEventLoop loop;
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(&process, &QProcess::errorOccurred, &loop, [&loop, &process] {
            if (process.state() == QProcess::NotRunning)
                loop.quit();
        });
        if (process.state() != QProcess::NotRunning)
            loop.exec();
    }
    // A request to quit (a logout, the session manager) ends every event loop
    // at once, ours too, and no new one runs until the application's own has
    // ended. The command still runs: root may be about to read the file it
    // was given, so wait for its end without painting.
    if (process.state() != QProcess::NotRunning)
        process.waitForFinished(-1);
}

} // namespace

QString runLoginBash(const QString &script)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(EngineTexts::bashProgram, {EngineTexts::bashLoginOption, script});
    if (!process.waitForStarted(-1))
        throw CommandError(EngineTexts::bashNotStarted.arg(process.errorString()).toStdString());
    waitForEnd(process);
    const QString output = QString::fromUtf8(process.readAll());
    if (process.exitStatus() == QProcess::CrashExit)
        throw CommandError(EngineTexts::bashCrashed.arg(output).toStdString());
    return output;
}
