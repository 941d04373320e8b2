#include "CtlEngine.h"

#include "ApplyTexts.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

bool CtlEngine::AlreadyRoot()
{
    return ::geteuid() == 0;
}

QString CtlEngine::TempFolder()
{
    if (!AlreadyRoot())
        return Velkor1::TempFolder();
    // Made as root's scripts make it; ApplyConf then checks it like any
    // temporary folder, so a folder there already that is not root's alone
    // stops the apply.
    const QByteArray folder = QFile::encodeName(ApplyTexts::answerFolder);
    if (::mkdir(folder.constData(), 0755) == 0)
        ::chmod(folder.constData(), 0755); // whatever root's umask
    return ApplyTexts::answerFolder;
}
