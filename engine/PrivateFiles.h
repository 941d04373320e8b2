#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include <sys/types.h>

// Files that a root command later reads or writes, made so that no other user
// can put something of theirs in their place.

// Writes `content` to `path`, readable and writable by the user alone. The file
// is created exclusively, never through an existing file or symbolic link; an
// existing regular file of the user's own (an earlier apply in the same second)
// is replaced. Returns an empty text on success, otherwise the system's message
// for the error; a failed write leaves no file behind.
QString writePrivateFile(const QString &path, const QByteArray &content);

// Whether `path` names a regular file (not a link) that belongs to this user.
bool isOwnRegularFile(const QString &path);

// Creates a new empty file from a mkstemp template (ending in XXXXXX). Returns
// its path, or an empty text and the system's message in `error`.
QString createUniqueFile(const QString &pathTemplate, QString *error);

// Reads at most `limit` bytes of the user's own regular file at `path` (never
// through a link) and removes it. Nothing when it is not such a file.
std::optional<QByteArray> takeOwnFile(const QString &path, qint64 limit);

// Which file stands at a path: its device, inode and change time. Installing a
// file anew changes it even when the content stays the same.
struct FileIdentity
{
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    qint64 changeSeconds = 0;
    long changeNanoseconds = 0;

    bool operator==(const FileIdentity &other) const;
    bool operator!=(const FileIdentity &other) const { return !(*this == other); }
};
FileIdentity fileIdentity(const QString &path);
