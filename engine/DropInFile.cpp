/*
 * Reads the drop-in file by way of RegularFile, reducing its states to absent, unreadable or
 * present. FileStamp takes the device, inode and change time of whatever sits at a path, and
 * writtenAnew compares a stamp taken before an install with one taken after it. The file's text is
 * read again only when the stamp has changed. dropInNote turns an unreadable place into one line
 * of text.
 */
#include "DropInFile.h"

#include "CompareTexts.h"
#include "RegularFile.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>

namespace {

// A drop-in file is a few hundred bytes; this keeps a stray huge file from being read whole.
constexpr qint64 longestDropIn = 64 * 1024;

} // namespace

DropInFile DropInFile::read(const QString &path)
{
    DropInFile result;
    // This reads at most longestDropIn bytes, so an oversized file never comes in whole.
    const RegularFile file = RegularFile::read(path, longestDropIn);
    switch (file.state) {
    // An absent file keeps the default state Absent, with empty text and reason.
    case RegularFile::State::Absent:
        return result;
    case RegularFile::State::NotRegular:
    case RegularFile::State::Unreadable:
        result.state = State::Unreadable;
        result.reason = file.reason;
        return result;
    case RegularFile::State::Read:
        break;
    }
    result.state = State::Present;
    result.text = QString::fromUtf8(file.bytes.left(longestDropIn));
    return result;
}

FileStamp FileStamp::of(const QString &path)
{
    FileStamp stamp;
    struct stat info;
    // lstat stamps a link itself rather than its target, so putting a link at the place changes
    // the stamp. When the call fails, the stamp is "not there", which equals any other failed
    // stamp.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.changedSeconds = info.st_ctim.tv_sec;
    stamp.changedNanoseconds = info.st_ctim.tv_nsec;
    return stamp;
}

bool FileStamp::operator==(const FileStamp &other) const
{
    return exists == other.exists && device == other.device && inode == other.inode
        && changedSeconds == other.changedSeconds && changedNanoseconds == other.changedNanoseconds;
}

bool writtenAnew(const QString &path, const FileStamp &before, const QString &text)
{
    // An unchanged stamp means no write happened, even when the text already matches, so a refused
    // install that leaves an old identical file is not taken for a success.
    if (FileStamp::of(path) == before)
        return false;
    const DropInFile now = DropInFile::read(path);
    // The file must also now be a readable regular file holding exactly the expected text.
    return now.state == DropInFile::State::Present && now.text == text;
}

QString dropInNote(const QString &path)
{
    const DropInFile installed = DropInFile::read(path);
    return installed.state == DropInFile::State::Unreadable ? CompareTexts::dropInNote.arg(path, installed.reason) : QString();
}
