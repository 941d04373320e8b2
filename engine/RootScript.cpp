/*
 * Builds the shell text that root runs, piece by piece: a block of the program's fixed values as
 * shell assignments, then this run's own values, then scripts embedded as Qt resources, read in a
 * fixed order. rootScript always puts the token, the preamble and the rights script before the
 * job's files, and adds the text only for Install. recordWritingScript is the fixed values
 * followed by the record script alone. Every value goes through quoteForShell, so it reaches the
 * script as one word.
 */
#include "RootScript.h"

#include "ApplyTexts.h"
#include "RecordGrammar.h"
#include "RecordTexts.h"
#include "RootScriptTexts.h"
#include "ShellQuoting.h"

#include <QFile>
#include <QStringList>

#include <utility>

namespace {

using Values = QList<std::pair<QString, QString>>;

// One "name=value" line per pair, in the order given; an empty value becomes '' and stays an
// assignment.
QString assignments(const Values &values)
{
    QString text;
    for (const auto &[variable, value] : values)
        text += variable + QLatin1Char('=') + quoteForShell(value) + QLatin1Char('\n');
    return text;
}

// Every path, limit and text that root's scripts use: the program's own, in one block.
QString fixedValues()
{
    const QString format = QStringLiteral("%s");
    // The heading line opens the block; velkor_not_before gets the drop-in's path filled in here,
    // so the scripts receive the finished line.
    return RootScriptTexts::valuesHeading + assignments({
        {QStringLiteral("velkor_answers"), ApplyTexts::answerFolder},
        {QStringLiteral("velkor_answers_not_roots"), RootScriptTexts::answersNotRoots},
        {QStringLiteral("velkor_answer_taken"), RootScriptTexts::answerTaken},
        {QStringLiteral("velkor_lock"), ApplyTexts::lockFile},
        {QStringLiteral("velkor_lock_not_taken"), RootScriptTexts::lockNotTaken},
        {QStringLiteral("velkor_stopped"), QString::number(RootScriptTexts::stopped)},
        {QStringLiteral("velkor_refused_suffix"), RootScriptTexts::refusedSuffix},
        {QStringLiteral("velkor_dropin"), ApplyTexts::destination},
        {QStringLiteral("velkor_folder"), RecordTexts::machineFolder},
        {QStringLiteral("velkor_record"), RecordTexts::machineRecord},
        {QStringLiteral("velkor_longest"), QString::number(RecordGrammar::longest)},
        {QStringLiteral("velkor_closing"), RecordGrammar::closingLine},
        {QStringLiteral("velkor_numbers"), RecordGrammar::numbers},
        {QStringLiteral("velkor_name"), RecordGrammar::name},
        {QStringLiteral("velkor_keys"), RecordGrammar::keyForms()},
        {QStringLiteral("velkor_heading"), RecordTexts::heading},
        {QStringLiteral("velkor_not_before"), RecordTexts::notBeforeLine.arg(ApplyTexts::destination)},
        {QStringLiteral("velkor_missing"), RecordTexts::missingKeyLine},
    });
}

// An embedded script; the build puts every one there, so a missing one is a broken build.
QString embedded(const QString &resource)
{
    QFile file(resource);
    // qFatal ends the program, so a script with a piece missing is never handed to root.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("%s is not embedded in the program", qPrintable(resource));
    return QString::fromUtf8(file.readAll());
}

QStringList jobFiles(RootJob job)
{
    // Install writes the record before installing, in the order the two files are appended below;
    // Rights adds nothing after the preamble and root's answer.
    switch (job) {
    case RootJob::Rights:
        return {};
    case RootJob::Install:
        return {RootScriptTexts::record, RootScriptTexts::install};
    case RootJob::Restore:
        return {RootScriptTexts::restore};
    }
    // Reached only for a value outside the enum's cases: no job files.
    return {};
}

} // namespace

QString rootScript(RootJob job, const QString &token, const QByteArray &text)
{
    Values runValues = {{QStringLiteral("velkor_token"), token}};
    // Base64 output is only letters, digits, '+', '/' and '=', so the text's bytes never meet the
    // shell's quoting.
    if (job == RootJob::Install)
        runValues.append({QStringLiteral("velkor_text"), QString::fromLatin1(text.toBase64())});
    // The values come first so that every embedded script finds its variables already set.
    QString script = fixedValues() + assignments(runValues) + embedded(RootScriptTexts::preamble)
        + embedded(RootScriptTexts::rights);
    for (const QString &file : jobFiles(job))
        script += embedded(file);
    return script;
}

QString recordWritingScript()
{
    // No token, preamble or rights here: only the fixed values, then the record script.
    return fixedValues() + embedded(RootScriptTexts::record);
}
