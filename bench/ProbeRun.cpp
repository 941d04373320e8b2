/*
 * Starts one probe program with posix_spawn and turns the single line it reports into its start-up
 * time and peak memory. The probe's stdin and stdout are pipes and its stderr is appended to a
 * log. runProbe takes the monotonic time just before the spawn and reads the probe's line with
 * readLine. It reads VmHWM from /proc while the probe is still alive, waiting on its stdin. Only
 * then does it close that stdin so the probe ends, and reaps it. A spawn error, a missing report,
 * an unclean exit or a missing VmHWM each become a std::runtime_error that names the program.
 */
#include "ProbeRun.h"

#include "ProbeProtocol.h"

#include <QFile>
#include <QProcessEnvironment>

#include <cerrno>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Set in the probe's environment so that it loads the Qt platform plugin named by qpaName.
const QByteArray qpaVariable = QByteArrayLiteral("QT_QPA_PLATFORM");
// Far longer than any start-up; a probe that says nothing by then is stuck.
constexpr int reportTimeoutMs = 60000;
// The status line reads this prefix, then the number, then "kB"; peakResidentKiB skips the prefix
// by its length.
const QByteArray peakResidentField = QByteArrayLiteral("VmHWM:");

// Puts the program path in front of the message, so a failure among several probes says which one
// it was.
std::runtime_error failure(const QString &program, const std::string &what)
{
    return std::runtime_error(program.toStdString() + ": " + what);
}

// The driver's own environment with the probe's platform set.
std::vector<std::string> probeEnvironment(const QByteArray &qpaName)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // insert replaces any QT_QPA_PLATFORM the driver itself was started with, so the probe always
    // gets qpaName.
    environment.insert(QString::fromLatin1(qpaVariable), QString::fromLatin1(qpaName));
    std::vector<std::string> entries;
    for (const QString &entry : environment.toStringList())
        entries.push_back(entry.toStdString());
    return entries;
}

// Raw pointers into `strings`, ended by a null, as posix_spawn wants for argv and envp; they stay
// valid only while `strings` lives unchanged, which is why runProbe keeps both vectors alive until
// after the spawn.
std::vector<char *> pointersTo(std::vector<std::string> &strings)
{
    std::vector<char *> pointers;
    for (std::string &string : strings)
        pointers.push_back(string.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Reads up to the first line end; what the probe prints is one short line.
// Gives up, with what it has, when nothing comes for reportTimeoutMs.
std::string readLine(int fd)
{
    std::string line;
    char c;
    for (;;) {
        pollfd readable{fd, POLLIN, 0};
        // Waits at most reportTimeoutMs for each byte, so a silent probe ends the read after 60 s
        // instead of blocking forever.
        const int ready = poll(&readable, 1, reportTimeoutMs);
        // A signal that interrupts poll or read is retried, not taken as the end of the line.
        if (ready < 0 && errno == EINTR)
            continue;
        // 0 is the timeout and a negative value any other error; either way the partial line goes
        // back, and runProbe then finds no tag in it.
        if (ready <= 0)
            return line;
        const ssize_t got = read(fd, &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        // got == 0 is end of file: the probe closed its stdout or died before a newline.
        if (got <= 0 || c == '\n')
            return line;
        line.push_back(c);
    }
}

// The probe's peak resident set size so far, in KiB, from /proc/<pid>/status.
long long peakResidentKiB(pid_t pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(peakResidentField))
            return line.mid(peakResidentField.size()).trimmed().split(' ').first().toLongLong();
    }
    // -1 when the file cannot be opened or has no such line; runProbe treats any negative value as
    // a failure.
    return -1;
}

} // namespace

ProbeResult runProbe(const QString &program, const QByteArray &qpaName, const QString &errorLog)
{
    std::string path = program.toStdString();
    std::vector<std::string> arguments{path};
    std::vector<std::string> environment = probeEnvironment(qpaName);
    std::vector<char *> argv = pointersTo(arguments);
    std::vector<char *> envp = pointersTo(environment);

    int toProbe[2];
    int fromProbe[2];
    // O_CLOEXEC keeps the driver's pipe ends out of the probe; the dup2 actions below clear
    // close-on-exec on their copies, so only the probe's stdin and stdout survive its exec.
    if (pipe2(toProbe, O_CLOEXEC) != 0 || pipe2(fromProbe, O_CLOEXEC) != 0)
        throw failure(program, std::strerror(errno));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The driver keeps the write end toProbe[1]; closing it later is the probe's signal to end.
    posix_spawn_file_actions_adddup2(&actions, toProbe[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromProbe[1], STDOUT_FILENO);
    const QByteArray errorLogPath = QFile::encodeName(errorLog);
    // O_APPEND lets every probe run of the bench add to one log.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorLogPath.constData(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);

    // Everything the spawn needs is ready: the clock starts here.
    const std::int64_t startedAt = ProbeProtocol::monotonicNanoseconds();
    pid_t pid = 0;
    const int spawnError = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The ends the probe now holds are closed here; if the driver kept fromProbe[1], readLine
    // could never see end of file when the probe dies.
    close(toProbe[0]);
    close(fromProbe[1]);
    if (spawnError != 0) {
        close(toProbe[1]);
        close(fromProbe[0]);
        throw failure(program, std::strerror(spawnError));
    }

    const std::string tag = std::string(ProbeProtocol::firstPaintTag) + ' ';
    const std::string line = readLine(fromProbe[0]);
    // A prefix test: the line must begin with "first-paint " followed by the time.
    const bool reported = line.rfind(tag, 0) == 0;
    // Read before stdin is closed, while the probe still waits, so /proc/<pid>/status exists and
    // the peak is the one at first paint.
    const long long peakKiB = peakResidentKiB(pid);
    if (!reported)
        kill(pid, SIGKILL); // stuck or already gone; either way it is reaped below
    close(toProbe[1]); // lets the probe end
    close(fromProbe[0]);
    int status = 0;
    // Retries the wait when a signal interrupts it; the wait also reaps the probe.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }

    if (!reported)
        throw failure(program, "reported no first paint; see " + errorLog.toStdString());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw failure(program, "did not end cleanly; see " + errorLog.toStdString());
    if (peakKiB < 0)
        throw failure(program, "no VmHWM in /proc/" + std::to_string(pid) + "/status");
    // For "first-paint 123456789000" this parses 123456789000; text that is not a number makes
    // std::stoll throw.
    const std::int64_t paintedAt = std::stoll(line.substr(tag.size()));
    // Both times come from CLOCK_MONOTONIC, so they compare: a gap of 182500000 ns gives 182.5 ms,
    // and 48212 KiB gives about 47.1 MiB.
    return {(paintedAt - startedAt) / 1e6, peakKiB / 1024.0};
}
