#pragma once

#include "CompareReport.h"
#include "ConfEntries.h"
#include "RecordingVelkor1.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <stdexcept>

// An engine that runs nothing: the status command is answered as a login
// shell with a chatty profile answers it, and an install keeps the record of
// `kernelValues` at `files.record` when there is none (as root's script
// does), puts the file at `files.dropIn` and shows the reload and the
// engine's own check of what is in force, or, with `installs` off, does
// nothing as when the password is refused. With `reloads` on, the install's
// reload puts every value of the file in force in the kernel's values at
// `files.sysctlRoot`. With `fails` on, no command can run.
class StandInEngine : public RecordingVelkor1
{
public:
    inline static const QString kernelRelease = QStringLiteral("6.1.0-prueba");
    inline static const QString reload = QStringLiteral("* Applying /etc/sysctl.d/99-velkor.conf ...\n");

    bool installs = true;
    bool fails = false;
    bool reloads = false;
    QString printed; // what a login profile prints before root's output

    QString RunCmdX(const QString &command) override
    {
        if (fails)
            throw std::runtime_error("no se pudo iniciar bash");
        RecordingVelkor1::RunCmdX(command);
        return QStringLiteral("Bienvenido a la m\u00e1quina de pruebas\nKernel: ") + kernelRelease
               + QStringLiteral("\nCC disponibles: reno cubic\n");
    }

    QString ApplyConf(const QString &conf) override
    {
        if (!installs)
            return printed + reload;
        if (!QFileInfo::exists(files.record))
            keepRecord();
        const FileStamp before = FileStamp::of(files.dropIn);
        QSaveFile file(files.dropIn);
        if (file.open(QIODevice::WriteOnly) && file.write(conf.toUtf8()) >= 0)
            file.commit();
        if (reloads)
            putInForce(conf);
        return printed + reload + QLatin1Char('\n') + installCheck(conf, before, files);
    }

private:
    void putInForce(const QString &conf) const
    {
        for (const ConfEntry &entry : confEntries(conf)) {
            const QString path = files.sysctlRoot + QLatin1Char('/') + QString(entry.key).replace(QLatin1Char('.'), QLatin1Char('/'));
            QFile value(path);
            if (QDir().mkpath(QFileInfo(path).path()) && value.open(QIODevice::WriteOnly | QIODevice::Truncate))
                value.write((entry.value + QLatin1Char('\n')).toUtf8());
        }
    }

    void keepRecord()
    {
        QByteArray text;
        for (const QString &key : settableKeys()) {
            if (kernelValues.contains(key))
                text += (key + QLatin1Char('=') + kernelValues[key] + QLatin1Char('\n')).toUtf8();
        }
        text += "# fin\n";
        const QString folder = QFileInfo(files.record).path();
        QFile record(files.record);
        if (QDir().mkpath(folder) && QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                       | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                                                       | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                                       | QFileDevice::ExeOther)
            && record.open(QIODevice::WriteOnly))
            record.write(text);
    }
};
