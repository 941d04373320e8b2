#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Whether root answered for the run named `token`: `runFolder` is a folder of
// root's (not a link) that no one else can write into, and in it `token` names
// a regular file of root's (not a link) holding root's user id. Read by the
// program itself, so that nothing a login shell prints counts, and nothing the
// user's own programs can write either.
bool rootAnswered(const QString &runFolder, const QString &token);

// What root wrote into the file `name` in `runFolder`, read with the same
// checks (a regular file of root's, not a link, in a folder of root's that no
// one else can write), at most a few kilobytes; nothing when there is no such file.
std::optional<QByteArray> rootsNote(const QString &runFolder, const QString &name);
