// Usage: root_scripts FOLDER
// Writes every script that the engine hands to root, byte for byte as it
// sends them (for a run token of zeros and a short text), into FOLDER, one
// file per job, for shellcheck to read.
#include "RootScript.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <utility>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (app.arguments().size() != 2)
        return 2;
    const QDir folder(app.arguments()[1]);
    const QString token(32, QLatin1Char('0'));
    const std::pair<QString, QString> scripts[] = {
        {QStringLiteral("rights.sh"), rootScript(RootJob::Rights, token)},
        {QStringLiteral("install.sh"), rootScript(RootJob::Install, token, "net.core.somaxconn=1024\n")},
        {QStringLiteral("restore.sh"), rootScript(RootJob::Restore, token)},
        {QStringLiteral("record.sh"), recordWritingScript()},
    };
    for (const auto &[name, script] : scripts) {
        QFile file(folder.filePath(name));
        const QByteArray bytes = script.toUtf8();
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(bytes) != bytes.size())
            return 1;
    }
    return 0;
}
