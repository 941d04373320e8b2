/*
 * Creates a new file under a unique name from a mkostemp template, fills it with given bytes, and
 * turns errno values into text. writeNewPrivateFile lets mkostemp pick the name and create the
 * file, then writeAll pushes the bytes through ::write. If the write or the close fails, the file
 * is unlinked and the matching errno becomes the message.
 */
#include "PrivateFiles.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool writeAll(int fd, const QByteArray &content)
{
    qsizetype written = 0;
    // ::write may take fewer bytes than asked, so the loop keeps going from the new offset until
    // every byte is out.
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.constData() + written, size_t(content.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A zero return sets no errno, so EIO is set to give the caller a message.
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
    // Saved before close, which may overwrite errno.
    const int writeError = errno;
    const bool closed = ::close(fd) == 0;
    const int closeError = errno;
    if (written && closed)
        return QFile::decodeName(path);
    ::unlink(path.constData());
    *error = systemMessage(written ? closeError : writeError);
    return QString();
}
