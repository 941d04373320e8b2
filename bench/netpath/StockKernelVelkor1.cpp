/*
 * Runs the real engine against a kernel of stock values. The constructor lays out a private proc
 * tree holding Linux's default sizes and the offered congestion controls. The two module probes
 * are answered from what was passed in, every other command is recorded and not run, and Files
 * points the engine at that tree.
 */
#include "StockKernelVelkor1.h"

#include "ConfText.h"
#include "SizeFloors.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

StockKernelVelkor1::StockKernelVelkor1(const QString &available, bool hasFq)
    : m_hasBbr(available.split(QLatin1Char(' ')).contains(ConfText::bbrName))
    , m_hasFq(hasFq)
{
    // The stock baseline's sizes: Linux's defaults, which are Debian's.
    QList<ConfEntry> values = SizeFloors::linuxDefaults();
    values.append({ConfText::availableCongestionControl, available});
    for (const ConfEntry &entry : values) {
        // Each key becomes a file path, so net.ipv4.tcp_rmem is written to proc/net/ipv4/tcp_rmem
        // in the temporary folder as one value and a newline.
        const QString file
            = m_dir.filePath(QStringLiteral("proc/") + QString(entry.key).replace(QLatin1Char('.'), QLatin1Char('/')));
        QDir().mkpath(QFileInfo(file).path());
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(entry.value.toUtf8() + '\n') < 0)
            m_dir.remove();
    }
}

QString StockKernelVelkor1::RunCmdX(const QString &command)
{
    // The engine wraps a probe between two prints of a marker.
    static const QRegularExpression marked(QStringLiteral("\\Aecho (\\S+); (.*); echo \\1\\z"));
    const QRegularExpressionMatch match = marked.match(command);
    // An unmarked command is matched whole. It is still checked and recorded, but it always gets
    // an empty answer.
    const QString inner = match.hasMatch() ? match.captured(2) : command;
    bool ok = false;
    if (inner == ConfText::bbrProbe)
        ok = m_hasBbr;
    else if (inner == ConfText::fqProbe)
        ok = m_hasFq;
    else
        refused << command;
    if (!match.hasMatch())
        return QString();
    const QString marker = match.captured(1);
    // A successful probe answers the marker, the success line and the marker again; a failed or
    // refused one answers the two markers alone.
    return marker + QLatin1Char('\n') + (ok ? ConfText::probeSuccess + QLatin1Char('\n') : QString()) + marker
        + QLatin1Char('\n');
}

QString StockKernelVelkor1::RunRaw(const QString &command)
{
    // Every raw command is recorded and none is run.
    refused << command;
    return QString();
}

SystemFiles StockKernelVelkor1::Files()
{
    SystemFiles files;
    // The constructor makes only the proc tree, so the other paths name folders that were never
    // created.
    files.sysctlRoot = m_dir.filePath(QStringLiteral("proc"));
    files.dropIn = m_dir.filePath(QStringLiteral("no-drop-in/99-velkor.conf"));
    files.record = m_dir.filePath(QStringLiteral("no-record/valores-anteriores.conf"));
    files.runFolder = m_dir.filePath(QStringLiteral("no-run-folder"));
    return files;
}
