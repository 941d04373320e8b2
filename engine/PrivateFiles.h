#pragma once

#include <QByteArray>
#include <QString>

// The user's own files (the copy for installing by hand), made so that no
// other user can put something of theirs in their place.

// Creates a new file from a mkstemp template (ending in XXXXXX) and writes
// `content` to it, readable and writable by the user alone. The name is made
// unique and the file created exclusively, never through anything already
// there, whatever others put in the folder first. Returns the file's path, or
// an empty text and the system's message in `error`; a failed write leaves no
// file behind.
QString writeNewPrivateFile(const QString &pathTemplate, const QByteArray &content, QString *error);

// The system's message for an error number (errno).
QString systemMessage(int error);
