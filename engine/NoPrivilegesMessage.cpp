/*
 * Builds the messages shown when root rights were not obtained. userIsAdministrator looks the
 * current account up in the group database. pkexecCouldNotAsk picks pkexec's own complaint out of
 * noisy shell output. noPrivilegesMessage joins those two findings with the way to apply the file
 * by hand, and notRunMessage prefers root's own stop line when there is one.
 */
#include "NoPrivilegesMessage.h"

#include "ApplyTexts.h"
#include "RootCommand.h"

#include <QByteArray>
#include <QStringList>

#include <vector>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

bool userIsAdministrator()
{
    const struct group *administrators = getgrnam(ApplyTexts::administratorsGroup);
    const struct passwd *account = getpwuid(getuid());
    if (!administrators || !account)
        return false;
    const gid_t wanted = administrators->gr_gid;
    const QByteArray name(account->pw_name);
    const gid_t primary = account->pw_gid;
    // getgrouplist says how many groups there are when the list is too short.
    int count = 32;
    std::vector<gid_t> groups;
    int found = -1;
    for (int tries = 0; tries < 4 && found < 0; ++tries) {
        groups.resize(count);
        found = getgrouplist(name.constData(), primary, groups.data(), &count);
    }
    if (found < 0)
        return false;
    // found is the real number of groups, so the unused tail of the list is dropped before the
    // search.
    groups.resize(found);
    for (const gid_t group : groups) {
        if (group == wanted)
            return true;
    }
    return false;
}

QString pkexecCouldNotAsk(const QString &pkexecOutput)
{
    // Only a message is picked from this: the user's login shell may print
    // anything around pkexec, so nothing is decided on it.
    const QStringList lines = pkexecOutput.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        for (const QString &start : ApplyTexts::pkexecCouldNotAsk) {
            // The known start may sit anywhere in the line, and the line is cut from that point,
            // so anything a login profile printed before it on the same line is dropped.
            const qsizetype at = line.indexOf(start);
            if (at >= 0)
                return line.mid(at).trimmed();
        }
    }
    return QString();
}

QString noPrivilegesMessage(const QString &pkexecOutput, const QString &tempShellPath)
{
    const QString couldNotAsk = pkexecCouldNotAsk(pkexecOutput);
    QString message;
    if (!couldNotAsk.isEmpty())
        message = ApplyTexts::couldNotAsk.arg(couldNotAsk) + ApplyTexts::lineEnd;
    // The membership phrase is chosen from the group database alone, whether or not pkexec managed
    // to ask.
    const QString membership = userIsAdministrator() ? ApplyTexts::isAdministrator : ApplyTexts::isNotAdministrator;
    return message + ApplyTexts::noPrivileges.arg(qEnvironmentVariable("USER"), membership)
        + ApplyTexts::byHand.arg(tempShellPath);
}

QString notRunMessage(const RootRun &run, const QString &tempShellPath)
{
    // An empty stop line means root's script never stopped by design, so the refusal is explained
    // as a matter of privileges.
    if (run.stopLine.isEmpty())
        return noPrivilegesMessage(run.output, tempShellPath);
    return run.stopLine + ApplyTexts::lineEnd + ApplyTexts::byHand.arg(tempShellPath);
}
