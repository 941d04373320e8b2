/*
 * Creates a network namespace, holds it by a file descriptor, and runs threads or child processes
 * inside it while the calling process stays in its own. Every namespace switch happens either on a
 * short-lived thread or in a child before exec. This matters because unshare and setns with
 * CLONE_NEWNET move only the calling thread. run builds on enter, which installs the switch as a
 * child-process modifier.
 */
#include "NetNamespace.h"

#include <QProcess>

#include <cerrno>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

namespace {

QString systemError(const char *what)
{
    return QStringLiteral("%1: %2").arg(QString::fromLatin1(what), QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

std::unique_ptr<NetNamespace> NetNamespace::create(QString *error)
{
    // A thread of its own leaves the namespace, so this process stays where it was.
    int fd = -1;
    std::thread maker([&fd, error] {
        if (unshare(CLONE_NEWNET) != 0) {
            *error = systemError("unshare(CLONE_NEWNET)");
            return;
        }
        // The descriptor keeps the namespace alive after this thread exits. thread-self names this
        // thread's namespace, which after unshare differs from the process's.
        fd = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            *error = systemError("/proc/thread-self/ns/net");
    });
    maker.join();
    // fd is still -1 when either step failed, and error is already set.
    if (fd < 0)
        return nullptr;
    return std::unique_ptr<NetNamespace>(new NetNamespace(fd));
}

NetNamespace::NetNamespace(int fd)
    : m_fd(fd)
{
}

NetNamespace::~NetNamespace()
{
    close(m_fd);
}

bool NetNamespace::inside(const std::function<void()> &work, QString *error) const
{
    bool entered = false;
    std::thread worker([this, &work, &entered, error] {
        // The thread joins the namespace before work runs, so any socket or device work makes is
        // created there.
        if (setns(m_fd, CLONE_NEWNET) != 0) {
            *error = systemError("setns");
            return;
        }
        entered = true;
        work();
    });
    worker.join();
    return entered;
}

void NetNamespace::enter(QProcess &process, Class schedulingClass) const
{
    const int fd = m_fd;
    const bool timing = schedulingClass == Class::Timing;
    process.setChildProcessModifier([fd, timing] {
        // This runs in the child before exec. Exiting with 126 makes run return false rather than
        // run the program in the caller's namespace.
        if (setns(fd, CLONE_NEWNET) != 0)
            _exit(126);
        if (timing) {
            sched_param priority {};
            // Priority 5 under SCHED_FIFO sits below the emulator threads' 10. If
            // sched_setscheduler fails, that is ignored and the child keeps its normal class.
            priority.sched_priority = 5;
            sched_setscheduler(0, SCHED_FIFO, &priority);
        }
    });
}

bool NetNamespace::run(
    const QString &program, const QStringList &arguments, QString *output, int timeoutMs, Class schedulingClass) const
{
    QProcess process;
    enter(process, schedulingClass);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // waitForFinished is skipped when the start fails. After a timeout the child is killed and
    // reaped, and whatever it printed is still returned, with false.
    const bool finished = process.waitForStarted() && process.waitForFinished(timeoutMs);
    if (!finished)
        process.kill(), process.waitForFinished();
    *output = QString::fromLocal8Bit(process.readAll());
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}
