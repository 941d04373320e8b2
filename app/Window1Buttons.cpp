#include "Window1.h"

#include "Announcement.h"
#include "BusyGuard.h"
#include "CompareReport.h"
#include "DropInFile.h"
#include "ResultSummary.h"
#include "ValueRecord.h"
#include "Velkor1.h"
#include "WindowTexts.h"

#include <QCheckBox>
#include <QTextEdit>

#include <exception>

namespace {

// Adds `block` after `text`, a blank line between them; nothing when `block` is empty.
void appendBlock(QString &text, const QString &block)
{
    if (block.isEmpty())
        return;
    if (!text.isEmpty())
        text += text.endsWith(QLatin1Char('\n')) ? QStringLiteral("\n") : QStringLiteral("\n\n");
    text += block;
}

} // namespace

void Window1::showEngineResult(const std::function<QString(Velkor1 &)> &operation,
                               const std::function<QString(const QString &)> &summarize)
{
    QString result;
    bool ran = true;
    {
        BusyGuard busy(this);
        const std::unique_ptr<Velkor1> engine = m_engineFactory();
        try {
            result = operation(*engine);
        } catch (const std::exception &error) {
            result = WindowTexts::commandFailed.arg(QString::fromUtf8(error.what()));
            ran = false;
        }
    }
    showResult(result, ran ? summarize(result) : ResultSummary::firstLine(result));
}

void Window1::showResult(const QString &text, const QString &summary)
{
    m_txtOutput->setPlainText(text);
    announceResult(m_txtOutput, summary);
}

void Window1::btnEstado_Pressed()
{
    showEngineResult([](Velkor1 &engine) { return engine.GetStatus(); }, ResultSummary::status);
}

Window1::TuningOptions Window1::tuningOptions() const
{
    return {m_cbECN->isChecked(), m_cbBacklog->isChecked(), m_cbTimeouts->isChecked(), m_cbBBR->isChecked()};
}

void Window1::btnGenerar_Pressed()
{
    const TuningOptions o = tuningOptions();
    showEngineResult([o](Velkor1 &engine) { return engine.BuildConf(o.ecn, o.backlog, o.timeouts, o.bbr); },
                     ResultSummary::conf);
}

void Window1::btnAplicar_Pressed()
{
    // What gets installed is rebuilt from the boxes, never taken from txtOutput.
    const TuningOptions o = tuningOptions();
    const SystemFiles files = m_systemFiles;
    QString check;
    showEngineResult([o, files, &check](Velkor1 &engine) {
        const QString conf = engine.BuildConf(o.ecn, o.backlog, o.timeouts, o.bbr);
        // The values that "Restaurar valores anteriores…" sets back, taken before
        // anything changes; they count only once the install is seen to happen.
        QString recordProblem = recordValuesBefore(files);
        const FileStamp before = FileStamp::of(files.dropIn);
        QString shown = engine.ApplyConf(conf);
        // Whether the install happened is read from the file itself, not from what the commands printed:
        // the check is there only when it did.
        check = installCheck(conf, before, files);
        if (!check.isEmpty() && recordProblem.isEmpty())
            recordProblem = confirmRecord();
        appendBlock(shown, check);
        return recordProblem.isEmpty() ? shown : recordProblem + QLatin1Char('\n') + shown;
    }, [&check](const QString &shown) {
        // The check's heading says how much of the file is in force; without
        // an install there is no check, and the outcome is what is shown.
        return ResultSummary::firstLine(check.isEmpty() ? shown : check);
    });
}
