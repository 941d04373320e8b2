#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

// Runs diagnose_as_user with `arguments` (the first: `windowMs`) and gives what it printed. `prepare`
// may place the process (a namespace, a user) before it starts.
namespace DiagnosisRun {

struct Result
{
    QString report;
    QString errors;
    bool finished = false; // it ended by itself, with status 0
};

inline Result run(const QString &program, const QStringList &arguments, int windowMs,
                  const std::function<void(QProcess &)> &prepare = {}, const QString &wrapper = QString(),
                  const QStringList &wrapperArguments = {})
{
    QProcess process;
    if (prepare)
        prepare(process);
    if (wrapper.isEmpty())
        process.start(program, arguments);
    else
        process.start(wrapper, wrapperArguments + QStringList {program} + arguments);
    // The window, then a margin for a loaded machine: a hang shows as a failure, not a stuck suite.
    const bool done = process.waitForFinished(windowMs + 30000);
    if (!done)
        process.kill(), process.waitForFinished();
    return {QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError()),
            done && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0};
}

// The fixed part of a report template after its first placeholder, to find
// which advice a report gave whatever its figures.
inline QString adviceMark(const QString &templateText)
{
    return templateText.section(QLatin1Char('%'), 1, 1).mid(1);
}

// The report's last line: its summary.
inline QString lastLine(const QString &report)
{
    return report.trimmed().section(QLatin1Char('\n'), -1);
}

} // namespace DiagnosisRun
