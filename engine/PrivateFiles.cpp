#include "PrivateFiles.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool writeAll(int fd, const QByteArray &content)
{
    qsizetype written = 0;
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.constData() + written, size_t(content.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        written += n;
    }
    return true;
}

} // namespace

QString systemMessage(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool isOwnRegularFile(const QString &path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode)
        && info.st_uid == ::geteuid();
}

QString writeNewPrivateFile(const QString &pathTemplate, const QByteArray &content, QString *error)
{
    QByteArray path = QFile::encodeName(pathTemplate);
    // mkostemp tries other names while one is taken and creates with O_EXCL, mode 0600.
    const int fd = ::mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0) {
        *error = systemMessage(errno);
        return QString();
    }
    const bool written = writeAll(fd, content);
    const int writeError = errno;
    const bool closed = ::close(fd) == 0;
    const int closeError = errno;
    if (written && closed)
        return QFile::decodeName(path);
    ::unlink(path.constData());
    *error = systemMessage(written ? closeError : writeError);
    return QString();
}

QString writeFileDurably(const QString &path, const QByteArray &content)
{
    const QByteArray nativePath = QFile::encodeName(path);
    QByteArray partPath = nativePath + ".XXXXXX";
    const int fd = ::mkostemp(partPath.data(), O_CLOEXEC);
    if (fd < 0)
        return systemMessage(errno);
    bool done = writeAll(fd, content) && ::fsync(fd) == 0;
    int error = errno;
    if (::close(fd) != 0 && done) {
        done = false;
        error = errno;
    }
    if (!done) {
        ::unlink(partPath.constData());
        return systemMessage(error);
    }
    const QString renameError = renameDurably(QFile::decodeName(partPath), path);
    // Not renamed: the part goes. Renamed but not flushed: the file goes, so
    // that nothing stands there that the caller was told is not.
    if (!renameError.isEmpty() && ::unlink(partPath.constData()) != 0)
        ::unlink(nativePath.constData());
    return renameError;
}

QString renameDurably(const QString &from, const QString &to)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return systemMessage(errno);
    // The rename itself reaches the disk only with its folder.
    const QByteArray folder = QFile::encodeName(QFileInfo(to).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return systemMessage(errno);
    const bool synced = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    return synced ? QString() : systemMessage(error);
}
