#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QProcess;

// An unnamed network namespace of this run: it exists while this object or a
// socket or device in it does, so nothing is left behind when the run ends,
// however it ends.
class NetNamespace
{
public:
    // A fresh namespace; nothing, with `error` set, when the kernel refuses one.
    static std::unique_ptr<NetNamespace> create(QString *error);
    ~NetNamespace();
    NetNamespace(const NetNamespace &) = delete;
    NetNamespace &operator=(const NetNamespace &) = delete;

    // Runs `work` on a thread of its own inside the namespace and waits for it;
    // false, with `error` set, when the thread could not enter it.
    bool inside(const std::function<void()> &work, QString *error) const;

    // Makes `process` start inside the namespace; a timing one (ping) in the
    // real-time class, below the emulator's threads, so that what the rest of
    // the machine does shows less in what it measures.
    enum class Class { Normal, Timing };
    void enter(QProcess &process, Class schedulingClass = Class::Normal) const;

    // Runs `program` inside the namespace and waits for it (at most
    // `timeoutMs`); what it printed, both streams; false when it failed.
    bool run(const QString &program, const QStringList &arguments, QString *output, int timeoutMs = 10000,
        Class schedulingClass = Class::Normal) const;

private:
    explicit NetNamespace(int fd);
    int m_fd;
};
