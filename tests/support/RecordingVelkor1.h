#pragma once

#include "Velkor1.h"

#include <QHash>
#include <QStringList>

#include <functional>

// An engine that runs nothing: it records every command and answers each one
// with the next text from `answers` (an empty text once they run out), or with
// what `respond` makes of the command when it is set. Kernel settings come
// from `kernelValues`; a key not there is one this kernel lacks. Velkor's
// drop-in file and the record are looked for at `files.dropIn` and
// `files.record`, by default in a folder that does not exist: never the
// machine's own.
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
    std::function<QString(const QString &command)> respond;
    QHash<QString, QString> kernelValues;
    SystemFiles files{QString(), QStringLiteral("/nonexistent/velkor/99-velkor.conf"),
                      QStringLiteral("/nonexistent/velkor/valores-anteriores.conf")};

    QString RunCmdX(const QString &command) override { return record(QStringLiteral("RunCmdX"), command); }
    QString RunRaw(const QString &command) override { return record(QStringLiteral("RunRaw"), command); }
    SystemFiles Files() override { return files; }

protected:
    std::optional<QString> KernelValue(const QString &key) override
    {
        const auto found = kernelValues.constFind(key);
        return found == kernelValues.constEnd() ? std::nullopt : std::optional<QString>(*found);
    }

private:
    QString record(const QString &runner, const QString &command)
    {
        calls.append({runner, command});
        if (respond)
            return respond(command);
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
};
