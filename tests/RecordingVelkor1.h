#pragma once

#include "Velkor1.h"

#include <QStringList>

// An engine that runs nothing: it records every command and answers each one
// with the next text from `answers` (an empty text once they run out).
class RecordingVelkor1 : public Velkor1
{
public:
    struct Call
    {
        QString runner; // "RunCmdX" or "RunRaw"
        QString command;
    };

    QList<Call> calls;
    QStringList answers;

    QString RunCmdX(const QString &command) override { return record(QStringLiteral("RunCmdX"), command); }
    QString RunRaw(const QString &command) override { return record(QStringLiteral("RunRaw"), command); }

private:
    QString record(const QString &runner, const QString &command)
    {
        calls.append({runner, command});
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
};
