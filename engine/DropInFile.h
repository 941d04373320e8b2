#pragma once

#include <QString>

#include <sys/types.h>

// What is at the drop-in file's place, read by the program itself: only a
// regular file, never through a link, without blocking (see RegularFile).
struct DropInFile
{
    enum class State { Absent, Unreadable, Present };
    State state = State::Absent;
    QString text;   // the content, when Present
    QString reason; // why it could not be read, when Unreadable

    static DropInFile read(const QString &path);
};

// The identity of whatever is at a path and its last change: a file that was
// written again (or removed, or put there) no longer matches an earlier stamp,
// even when its content stays the same.
struct FileStamp
{
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    long long changedSeconds = 0;
    long changedNanoseconds = 0;

    static FileStamp of(const QString &path);
    bool operator==(const FileStamp &other) const;
    bool operator!=(const FileStamp &other) const { return !(*this == other); }
};

// Whether the file at `path` was written anew since `before` and now holds
// exactly `text`: what an install leaves, and a refused or failed one does not.
bool writtenAnew(const QString &path, const FileStamp &before, const QString &text);

// One line that says the drop-in file's place holds something that cannot be
// read (a FIFO, a link, a device…), for the top of "Generar conf"'s text;
// empty when the place is empty or holds a readable file.
QString dropInNote(const QString &path);
