/*
 * Decides whether a folder is controlled only by root and this user, in two passes. The path as
 * given is walked first, and every link on the way is checked with lstat; realpath then resolves
 * it, and each folder of the canonical path is checked for type, owner and write bits. The first
 * failing check writes its text into `problem` and stops the walk. safeFolder returns the
 * canonical path only when both passes leave `problem` empty.
 */
#include "SafeFolders.h"

#include "FolderTexts.h"
#include "PrivateFiles.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isTrustedOwner(uid_t owner)
{
    // Root, or this process's effective user.
    return owner == 0 || owner == ::geteuid();
}

// Every path from "/" down to `path`: "/", "/a", "/a/b", ...
QStringList pathAndAncestors(const QString &path)
{
    // "/a/b" gives "/", "/a", "/a/b"; empty parts are skipped, so "//a/" gives "/", "/a".
    QStringList prefixes{QStringLiteral("/")};
    QString prefix;
    for (const QString &part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        prefix += QLatin1Char('/') + part;
        prefixes << prefix;
    }
    return prefixes;
}

// The links on the way to `path`, as the user wrote it, must be nobody else's.
QString checkLinks(const QString &path)
{
    // lstat looks at each link itself, not at its target, so a link owned by someone else fails
    // even when it leads somewhere safe; a missing step stops the walk too.
    for (const QString &prefix : pathAndAncestors(path)) {
        struct stat info;
        if (::lstat(QFile::encodeName(prefix).constData(), &info) != 0)
            return FolderTexts::notFound.arg(prefix, systemMessage(errno));
        if (S_ISLNK(info.st_mode) && !isTrustedOwner(info.st_uid))
            return FolderTexts::linkOwnedByOther.arg(prefix).arg(info.st_uid);
    }
    return QString();
}

// The folders of a canonical path, each checked on its own.
QString checkFolders(const QString &canonicalPath)
{
    for (const QString &folder : pathAndAncestors(canonicalPath)) {
        struct stat info;
        if (::lstat(QFile::encodeName(folder).constData(), &info) != 0)
            return FolderTexts::notFound.arg(folder, systemMessage(errno));
        if (!S_ISDIR(info.st_mode))
            return FolderTexts::notAFolder.arg(folder);
        if (!isTrustedOwner(info.st_uid))
            return FolderTexts::ownedByOther.arg(folder).arg(info.st_uid);
        const bool othersMayWrite = info.st_mode & (S_IWGRP | S_IWOTH);
        // Only root's sticky folder is let off: a sticky folder of this user's that others may
        // write into is still refused.
        const bool rootsStickyFolder = info.st_uid == 0 && (info.st_mode & S_ISVTX);
        if (othersMayWrite && !rootsStickyFolder)
            return FolderTexts::writableByOthers.arg(folder);
    }
    return QString();
}

} // namespace

QString safeFolder(const QString &folder, QString *problem)
{
    // Made absolute against the current folder; links are not resolved at this step.
    const QString absolute = QDir(folder).absolutePath();
    *problem = checkLinks(absolute);
    if (!problem->isEmpty())
        return QString();

    char resolved[PATH_MAX];
    if (!::realpath(QFile::encodeName(absolute).constData(), resolved)) {
        *problem = FolderTexts::notFound.arg(absolute, systemMessage(errno));
        return QString();
    }
    const QString canonical = QFile::decodeName(resolved);
    *problem = checkFolders(canonical);
    return problem->isEmpty() ? canonical : QString();
}
