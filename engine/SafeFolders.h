#pragma once

#include <QString>

// Root later opens files by paths inside a folder of the user's choosing (the
// temporary folder, the state folder). Whoever can write into that folder, or
// into one above it, could swap such a file for a link to anything during the
// password dialog. A folder is safe when it and every folder above it belong to
// root or to this user and no one else can write into them, unless the folder
// is root's and sticky (like /tmp: others cannot remove or rename what is ours
// there); a link on the way must belong to root or to this user as well.
//
// Returns the folder's canonical path (no links, no "." or ".."), to be used
// from then on, or an empty text and the reason in `problem`.
QString safeFolder(const QString &folder, QString *problem);
