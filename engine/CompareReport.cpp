/*
 * Builds the texts that set a built sysctl file beside the running kernel and the installed
 * drop-in file. Both public functions parse the file with confEntries, read the current values
 * through KernelValues under files.sysctlRoot, and let ValueComparison count and mark the
 * differences. compareReport adds a heading with those counts and the drop-in's state;
 * installCheck reports only when writtenAnew holds for the drop-in.
 */
#include "CompareReport.h"

#include "CompareTexts.h"
#include "KernelValues.h"
#include "ValueComparison.h"

namespace {

QString dropInState(const QString &conf, const SystemFiles &files)
{
    // The installed file is read once. Absent and Unreadable finish the sentence at once, so only
    // a Present file is compared with conf.
    const DropInFile installed = DropInFile::read(files.dropIn);
    switch (installed.state) {
    case DropInFile::State::Absent:
        return CompareTexts::dropInAbsent.arg(files.dropIn);
    case DropInFile::State::Unreadable:
        return CompareTexts::dropInUnreadable.arg(files.dropIn, installed.reason);
    case DropInFile::State::Present:
        break;
    }
    // The comparison is exact, character for character, so a file that differs only by a trailing
    // newline counts as other text.
    return (installed.text == conf ? CompareTexts::dropInSame : CompareTexts::dropInOther).arg(files.dropIn);
}

} // namespace

QString compareReport(const QString &conf, const SystemFiles &files)
{
    const ValueComparison comparison = ValueComparison::of(confEntries(conf), KernelValues(files.sysctlRoot));
    QString heading = CompareTexts::wouldChange.arg(comparison.changeCount())
                          .arg(comparison.values.size())
                          .arg(comparison.raiseCount())
                          .arg(comparison.lowerCount());
    // The missing-key sentence is appended only when this kernel lacks at least one of the file's
    // keys.
    if (comparison.missingCount() > 0)
        heading += CompareTexts::keysMissing.arg(comparison.missingCount());
    return heading + dropInState(conf, files) + QLatin1Char('\n') + comparison.lines(CompareTexts::fileSide);
}

QString installCheck(const QString &conf, const FileStamp &before, const SystemFiles &files)
{
    // When writtenAnew is false for the drop-in path, `before` and conf, the check is an empty
    // text; otherwise the kernel's values are read at this moment and counted as in force or not.
    if (!writtenAnew(files.dropIn, before, conf))
        return QString();
    const ValueComparison comparison = ValueComparison::of(confEntries(conf), KernelValues(files.sysctlRoot));
    return CompareTexts::inForce.arg(comparison.inForceCount()).arg(comparison.values.size()) + QLatin1Char('\n')
        + comparison.lines(CompareTexts::fileSide);
}
