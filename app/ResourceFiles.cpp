/*
 * Finds a file delivered with the program, first beside the executable and then in the share
 * folder relative to it.
 */
#include "ResourceFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
const QString installedResourceFolder = QStringLiteral("../share/velkor");
}

QString resourceFilePath(const QString &fileName)
{
    const QDir programFolder(QCoreApplication::applicationDirPath());
    for (const QString &candidate : {programFolder.filePath(fileName),
                                     programFolder.filePath(installedResourceFolder + QLatin1Char('/') + fileName)}) {
        // Only a regular file counts; a folder of that name is passed over.
        if (QFileInfo(candidate).isFile())
            return QDir::cleanPath(candidate);
    }
    return QString();
}
