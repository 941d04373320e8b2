#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

// A system file as the program reads it: only a regular file, opened without
// following a link and without blocking, so that a FIFO, a device or a link
// at its place gives a clear answer instead of a hang or another file.
struct RegularFile
{
    enum class State { Absent, NotRegular, Unreadable, Read };
    State state = State::Absent;
    QByteArray bytes; // at most `longest` + 1 bytes, when Read
    QString reason;   // why not, when NotRegular or Unreadable
    uid_t owner = 0;  // when Read
    mode_t mode = 0;  // when Read

    static RegularFile read(const QString &path, qint64 longest);
};
