/*
 * Reads a file only when the path itself names a regular file, and reports one of four states. The
 * open neither follows a final symlink nor waits on a FIFO. fstat on the open descriptor then
 * rejects anything that is not regular. At most longest + 1 bytes are read, so the caller can
 * recognise an oversized file by its length.
 */
#include "RegularFile.h"

#include "EngineTexts.h"
#include "PrivateFiles.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

RegularFile RegularFile::read(const QString &path, qint64 longest)
{
    RegularFile file;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        struct stat info;
        // Only ENOENT confirmed by lstat counts as Absent, with an empty reason; any other failure
        // is reported.
        if (error == ENOENT && ::lstat(QFile::encodeName(path).constData(), &info) != 0)
            return file;
        // O_NOFOLLOW makes a symlink at the path fail with ELOOP.
        file.state = error == ELOOP || error == ENXIO ? State::NotRegular : State::Unreadable;
        file.reason = file.state == State::NotRegular ? EngineTexts::notRegularFile : systemMessage(error);
        return file;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        file.state = State::NotRegular;
        file.reason = EngineTexts::notRegularFile;
        return file;
    }
    QFile reader;
    // With AutoCloseHandle, QFile closes the descriptor itself when reader goes out of scope, so
    // the returns below need no ::close.
    if (!reader.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        file.state = State::Unreadable;
        file.reason = reader.errorString();
        return file;
    }
    // One byte beyond the limit is read so that an oversized file shows up as size > longest.
    file.bytes = reader.read(longest + 1);
    if (reader.error() != QFileDevice::NoError) {
        file.state = State::Unreadable;
        file.reason = reader.errorString();
        return file;
    }
    file.state = State::Read;
    // Owner and mode come from the same fstat as the descriptor that was read.
    file.owner = info.st_uid;
    file.mode = info.st_mode;
    return file;
}
