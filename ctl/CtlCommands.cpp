/*
 * Carries out each velkorctl command against the engine and folds the outcome into a CtlResult:
 * text for standard output, notes for the error output, and a JSON object. runRequest dispatches
 * on the parsed command; status, generate and check run for anyone, while apply and restore first
 * need the engine to run as root. Each command but help judges a set of entries against the kernel
 * values read under the engine's sysctl root, and baseJson builds its JSON on that judgement. The
 * two writing commands record the drop-in file's stamp and the settable values before the engine
 * acts, then compare afterwards to tell whether anything changed.
 */
#include "CtlCommands.h"

#include "CompareReport.h"
#include "CompareTexts.h"
#include "ConfText.h"
#include "CtlOptions.h"
#include "CtlTexts.h"
#include "DropInFile.h"
#include "Judgement.h"
#include "KernelValues.h"
#include "Restore.h"
#include "RestorePlan.h"
#include "Velkor1.h"

#include <QJsonArray>

namespace {

using Command = CtlRequest::Command;

// Passes the four box flags to the engine in one fixed order; generate, check and apply all build
// their text here, so the same flags give them the same file.
QString buildConf(const CtlRequest &request, Velkor1 &engine)
{
    return engine.BuildConf(request.ecn, request.backlog, request.timeouts, request.bbr);
}

// The JSON every command starts from: its name, whether it changed anything,
// and the judgement of the values it is about.
QJsonObject baseJson(const CtlRequest &request, bool changed, const Judgement &judgement)
{
    // Starting from the judgement's own object puts in_force, differences and not_settable in
    // every command's JSON; the command name and the changed flag go on top.
    QJsonObject json = judgement.json();
    json.insert(CtlTexts::commandKey, request.commandName);
    json.insert(CtlTexts::changedKey, changed);
    return json;
}

// Changes nothing. The output is the engine's status text, while the JSON judges the installed
// file's entries; in_force is true only when the file is present and those entries are in force.
CtlResult status(const CtlRequest &request, Velkor1 &engine)
{
    CtlResult result;
    result.output = engine.GetStatus();
    const SystemFiles files = engine.Files();
    const KernelValues kernel(files.sysctlRoot);
    const DropInFile installed = DropInFile::read(files.dropIn);
    const Judgement judgement = Judgement::of(confEntries(installed.text), kernel);
    result.json = baseJson(request, false, judgement);
    const bool present = installed.state == DropInFile::State::Present;
    result.json.insert(CtlTexts::installedKey, present);
    result.json.insert(CtlTexts::inForceKey, present && judgement.inForce());
    // value_or turns a release that cannot be read into an empty string, so this key is a string
    // in every case.
    result.json.insert(CtlTexts::kernelKey, kernel.value(CtlTexts::kernelReleaseKey).value_or(QString()));
    QJsonObject values;
    // The offered congestion controls come first, then each settable key; a key the kernel lacks
    // becomes JSON null instead of being left out.
    for (const QString &key : QStringList{CtlTexts::offeredCongestionControl} + settableKeys()) {
        const std::optional<QString> value = kernel.value(key);
        values.insert(key, value ? QJsonValue(*value) : QJsonValue());
    }
    result.json.insert(CtlTexts::valuesKey, values);
    return result;
}

// Builds the file without installing it. The bbr key comes from the built text, not the flag,
// since the text can lack BBR; asking for --bbr and getting no BBR line adds a note.
CtlResult generate(const CtlRequest &request, Velkor1 &engine)
{
    CtlResult result;
    result.output = buildConf(request, engine);
    const bool bbr = result.output.contains(ConfText::bbrLine);
    if (request.bbr && !bbr)
        result.notes.append(CtlTexts::noBbr);
    const Judgement judgement = Judgement::of(confEntries(result.output), KernelValues(engine.Files().sysctlRoot));
    result.json = baseJson(request, false, judgement);
    result.json.insert(CtlTexts::confKey, result.output);
    result.json.insert(CtlTexts::bbrKey, bbr);
    return result;
}

CtlResult check(const CtlRequest &request, Velkor1 &engine)
{
    const SystemFiles files = engine.Files();
    const DropInFile installed = DropInFile::read(files.dropIn);
    // An unreadable file is an error with exit 2, while an absent one is judged as differing.
    if (installed.state == DropInFile::State::Unreadable)
        return errorResult(request.commandName, CompareTexts::dropInUnreadable.arg(files.dropIn, installed.reason).trimmed());
    const bool present = installed.state == DropInFile::State::Present;
    // Without boxes, the installed file is what should be in force.
    const QString conf = request.anyBox() ? buildConf(request, engine) : installed.text;
    // Without boxes conf is the installed text itself, so this reduces to whether the file is
    // present.
    const bool installedSame = present && installed.text == conf;

    CtlResult result;
    const Judgement judgement = Judgement::of(confEntries(conf), KernelValues(files.sysctlRoot));
    // With neither a file nor boxes there is nothing to compare, and only the absence message is
    // printed.
    result.output = present || request.anyBox() ? compareReport(conf, files)
                                                : CompareTexts::dropInAbsent.arg(files.dropIn).trimmed() + QLatin1Char('\n');
    result.notes = judgement.notes();
    // Exit 0 needs both the matching file and every settable value in force; a present file with
    // one differing key gives ExitDiffers.
    result.exitStatus = installedSame && judgement.inForce() ? ExitInForce : ExitDiffers;
    result.json = baseJson(request, false, judgement);
    result.json.insert(CtlTexts::installedKey, installedSame);
    result.json.insert(CtlTexts::inForceKey, result.exitStatus == ExitInForce);
    return result;
}

CtlResult apply(const CtlRequest &request, Velkor1 &engine)
{
    const SystemFiles files = engine.Files();
    const KernelValues kernel(files.sysctlRoot);
    const QString conf = buildConf(request, engine);
    const QList<ConfEntry> entries = confEntries(conf);
    const DropInFile installed = DropInFile::read(files.dropIn);
    const Judgement before = Judgement::of(entries, kernel);

    CtlResult result;
    // All three must hold to skip the engine: an identical file whose values are not in force is
    // applied again so the reload can bring them in force.
    if (installed.state == DropInFile::State::Present && installed.text == conf && before.inForce()) {
        result.output = CtlTexts::unchanged.arg(files.dropIn) + QLatin1Char('\n');
        result.notes = before.notes();
        result.json = baseJson(request, false, before);
        result.json.insert(CtlTexts::installedKey, true);
        result.json.insert(CtlTexts::messageKey, result.output);
        return result;
    }

    const FileStamp stampBefore = FileStamp::of(files.dropIn);
    const QStringList valuesBefore = settableKeyValues(kernel);
    result.output = engine.ApplyConf(conf);
    const bool written = writtenAnew(files.dropIn, stampBefore, conf);
    // True if either the file's stamp or any settable value moved, so a reload that only changed
    // the kernel still counts as a change.
    const bool changed = FileStamp::of(files.dropIn) != stampBefore || settableKeyValues(kernel) != valuesBefore;
    const Judgement after = Judgement::of(entries, kernel);
    result.notes = after.notes();
    // When writtenAnew is false this note goes first and the exit status is ExitError, whatever
    // the kernel values.
    if (!written)
        result.notes.prepend(CtlTexts::notInstalled.arg(files.dropIn));
    result.exitStatus = !written ? ExitError : (after.inForce() ? ExitInForce : ExitDiffers);
    result.json = baseJson(request, changed, after);
    result.json.insert(CtlTexts::installedKey, written);
    result.json.insert(CtlTexts::inForceKey, written && after.inForce());
    result.json.insert(CtlTexts::messageKey, result.output);
    return result;
}

// Restores through the plan built from the engine's files. With nothing to restore it returns at
// once with an empty judgement, which is in force, so the exit status is 0.
CtlResult restoreValues(const CtlRequest &request, Velkor1 &engine)
{
    const SystemFiles files = engine.Files();
    const KernelValues kernel(files.sysctlRoot);
    const RestorePlan plan = RestorePlan::make(files);

    CtlResult result;
    if (plan.nothingToRestore()) {
        result.output = plan.nothingMessage();
        result.json = baseJson(request, false, Judgement::of({}, kernel));
        result.json.insert(CtlTexts::messageKey, result.output);
        return result;
    }
    const FileStamp stampBefore = FileStamp::of(files.dropIn);
    const QStringList valuesBefore = settableKeyValues(kernel);
    const RestoreOutcome outcome = restoreWithOutcome(engine, plan);
    result.output = outcome.report;
    const bool changed = FileStamp::of(files.dropIn) != stampBefore || settableKeyValues(kernel) != valuesBefore;
    // The values from before are what should be in force now.
    const Judgement judgement = Judgement::of(plan.record.values, kernel);
    result.notes = judgement.notes();
    // An incomplete restore gives ExitDiffers even when the recorded values happen to be in force.
    if (!outcome.done)
        result.notes.prepend(CtlTexts::restoreIncomplete);
    result.exitStatus = outcome.done && judgement.inForce() ? ExitInForce : ExitDiffers;
    result.json = baseJson(request, changed, judgement);
    result.json.insert(CtlTexts::inForceKey, result.exitStatus == ExitInForce);
    result.json.insert(CtlTexts::messageKey, result.output);
    return result;
}

} // namespace

// Status, generate, check and help return from the switch; apply and restore fall through to the
// root check below, so neither runs without root.
CtlResult runRequest(const CtlRequest &request, Velkor1 &engine)
{
    switch (request.command) {
    case Command::Status:
        return status(request, engine);
    case Command::Generate:
        return generate(request, engine);
    case Command::Check:
        return check(request, engine);
    case Command::Apply:
    case Command::Restore:
        break;
    case Command::Help:
        // Help gives the usage text with exit 0, no notes and an empty JSON object.
        return {ExitInForce, CtlTexts::usage, {}, {}};
    }
    // Root's own steps: without root they would only raise a password dialog
    // that no one may be there to answer.
    if (!engine.AlreadyRoot())
        return errorResult(request.commandName, CtlTexts::needsRoot.arg(request.commandName));
    // Only Apply and Restore get here, so anything but Apply is a restore.
    return request.command == Command::Apply ? apply(request, engine) : restoreValues(request, engine);
}

// The message goes into the notes, so text mode prints it on the error output; the JSON carries it
// under error, with changed and in_force false and empty lists so that its shape matches a
// command's.
CtlResult errorResult(const QString &commandName, const QString &message)
{
    CtlResult result;
    result.exitStatus = ExitError;
    result.notes.append(message);
    result.json = {
        {CtlTexts::commandKey, commandName},
        {CtlTexts::errorKey, message},
        {CtlTexts::changedKey, false},
        {CtlTexts::inForceKey, false},
        {CtlTexts::differencesKey, QJsonArray()},
        {CtlTexts::notSettableKey, QJsonArray()},
    };
    return result;
}
