#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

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

// The system's message for an error number (errno).
QString systemMessage(int error);

// Reads at most `limit` bytes of the user's own regular file at `path` (never
// through a link) and removes it. Nothing when it is not such a file.
std::optional<QByteArray> takeOwnFile(const QString &path, qint64 limit);

