#include "Velkor1.h"

#include "CommandRunner.h"
#include "EngineTexts.h"

QString Velkor1::RunCmdX(const QString &command)
{
    return runLoginBash(command + EngineTexts::mergeErrorOutput);
}

QString Velkor1::Sh(const QString &command, bool /*flag*/)
{
    return RunCmdX(command);
}

bool Velkor1::IsBBRAvailableX()
{
    return false;
}

QString Velkor1::BuildConf(bool /*ecn*/, bool /*backlog*/, bool /*timeouts*/, bool /*bbr*/)
{
    return QString();
}

QString Velkor1::GetStatus()
{
    return RunCmdX(EngineTexts::statusCommands.join(EngineTexts::statusSeparator));
}

QString Velkor1::ApplyConf(const QString & /*conf*/)
{
    return QString();
}

QString Velkor1::RunRaw(const QString &command)
{
    return runLoginBash(command);
}
