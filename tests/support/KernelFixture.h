#pragma once

#include "SystemFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>
#include <QTemporaryDir>

#include <unistd.h>

// A stand-in for /proc/sys, /etc/sysctl.d, /var/lib/velkor and root's answer
// folder in a temporary folder: one file per key, holding the value as the
// kernel prints it (tabs, final newline). The test's user stands for root as
// the record's owner.
class KernelFixture
{
public:
    KernelFixture()
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("etc"));
        QDir(m_dir.path()).mkpath(QStringLiteral("run"));
    }

    bool isValid() const { return m_dir.isValid(); }

    SystemFiles files() const
    {
        SystemFiles files;
        files.sysctlRoot = m_dir.filePath(QStringLiteral("proc"));
        files.dropIn = dropInPath();
        files.record = recordPath();
        files.runFolder = runFolder();
        files.recordOwner = ::geteuid();
        return files;
    }
    // Root's answer folder: root's own when the test runs as root.
    QString runFolder() const { return m_dir.filePath(QStringLiteral("run")); }
    QString dropInPath() const { return m_dir.filePath(QStringLiteral("etc/99-velkor.conf")); }
    QString recordPath() const { return m_dir.filePath(QStringLiteral("var/lib/velkor/valores-anteriores.conf")); }
    QString path() const { return m_dir.path(); }

    // Writes `text` as the record, in a folder of the record's owner alone (0755)
    // and readable by all (0644), as root's install script leaves it.
    bool writeRecord(const QByteArray &text) const
    {
        const QString folder = QFileInfo(recordPath()).path();
        QFile record(recordPath());
        return QDir().mkpath(folder)
            && QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                 | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                                                 | QFileDevice::ReadOther | QFileDevice::ExeOther)
            && record.open(QIODevice::WriteOnly | QIODevice::Truncate) && record.write(text) == text.size()
            && record.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                     | QFileDevice::ReadOther);
    }

    // Writes `raw` as the kernel's value of `key`.
    bool setValue(const QString &key, const QByteArray &raw) const
    {
        const QString file = valueFile(key);
        QDir().mkpath(file.left(file.lastIndexOf(QLatin1Char('/'))));
        QFile out(file);
        return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(raw) == raw.size();
    }

    bool removeValue(const QString &key) const
    {
        return QFile::remove(valueFile(key));
    }

    // Puts a new file in place, as an install does. Written beside it and renamed
    // over it, so that it is a new file even within one tick of the file clock.
    bool installDropIn(const QString &text) const
    {
        QSaveFile out(dropInPath());
        return out.open(QIODevice::WriteOnly) && out.write(text.toUtf8()) >= 0 && out.commit();
    }

private:
    QString valueFile(const QString &key) const
    {
        return m_dir.filePath(QStringLiteral("proc/") + QString(key).replace(QLatin1Char('.'), QLatin1Char('/')));
    }

    QTemporaryDir m_dir;
};
