#pragma once

#include "ShellQuoting.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

// A command that keeps in step with its test instead of racing a timer: it
// marks that it has started, then waits until the test releases it (a flag
// file) before it does the rest. When no release comes within its own time
// limit it prints why and skips the rest, so that a faulty test fails
// instead of hanging.
class CommandInStep
{
public:
    static constexpr int secondsToWait = 30;

    bool isValid() const { return m_dir.isValid(); }

    // The bash script: wait for the release, then run `rest`.
    QString script(const QString &rest) const
    {
        return QStringLiteral("SECONDS=0; : >%1; "
                              "until [ -e %2 ] || ((SECONDS >= %3)); do sleep 0.02; done; "
                              "if [ -e %2 ]; then %4; else echo 'not released within %3 s'; fi")
            .arg(quoteForShell(startedPath()), quoteForShell(releasedPath()), QString::number(secondsToWait), rest);
    }

    bool hasStarted() const { return QFileInfo::exists(startedPath()); }

    bool release()
    {
        QFile flag(releasedPath());
        return flag.open(QIODevice::WriteOnly);
    }

private:
    QString startedPath() const { return m_dir.filePath(QStringLiteral("started")); }
    QString releasedPath() const { return m_dir.filePath(QStringLiteral("released")); }

    QTemporaryDir m_dir;
};
