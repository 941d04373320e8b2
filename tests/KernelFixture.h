#pragma once

#include "SystemFiles.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QTemporaryDir>

// A stand-in for /proc/sys, /etc/sysctl.d and root's answer folder in a temporary folder: one file
// per key, holding the value as the kernel prints it (tabs, final newline).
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
        SystemFiles files{m_dir.filePath(QStringLiteral("proc")), dropInPath()};
        files.runFolder = runFolder();
        return files;
    }
    // Root's answer folder: root's own when the test runs as root.
    QString runFolder() const { return m_dir.filePath(QStringLiteral("run")); }
    QString dropInPath() const { return m_dir.filePath(QStringLiteral("etc/99-velkor.conf")); }
    QString path() const { return m_dir.path(); }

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
