/*
 * Runs the engine work behind the status, generate and apply buttons and shows the resulting text
 * in txtOutput together with a summary passed to announceResult. Every run builds a fresh engine
 * from m_engineFactory inside a BusyGuard and turns a std::exception into an error text. Generate
 * and apply read the four check boxes through tuningOptions.
 */
#include "Window1.h"

#include "Announcement.h"
#include "BusyGuard.h"
#include "ConfEntries.h"
#include "DropInFile.h"
#include "ResultSummary.h"
#include "Velkor1.h"
#include "WindowTexts.h"

#include <QCheckBox>
#include <QTextEdit>

#include <exception>

void Window1::showEngineResult(const std::function<QString(Velkor1 &)> &operation,
                               const std::function<QString(const QString &)> &summarize)
{
    QString result;
    bool ran = true;
    {
        // The guard and the engine both end with this block, so the window is released before the
        // result is shown.
        BusyGuard busy(this);
        const std::unique_ptr<Velkor1> engine = m_engineFactory();
        try {
            result = operation(*engine);
        } catch (const std::exception &error) {
            result = WindowTexts::commandFailed.arg(QString::fromUtf8(error.what()));
            ran = false;
        }
    }
    // A failed run is summarised by the first line of its error text, never by the operation's own
    // summarizer.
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
    // Above the text, a line when something unreadable is at the drop-in file's place.
    showEngineResult([o](Velkor1 &engine) {
        return dropInNote(engine.Files().dropIn) + engine.BuildConf(o.ecn, o.backlog, o.timeouts, o.bbr);
    }, ResultSummary::conf);
}

void Window1::btnAplicar_Pressed()
{
    // What gets installed is rebuilt from the boxes, never taken from txtOutput.
    const TuningOptions o = tuningOptions();
    qsizetype settings = 0;
    showEngineResult([o, &settings](Velkor1 &engine) {
        const QString conf = engine.BuildConf(o.ecn, o.backlog, o.timeouts, o.bbr);
        // Counted here because the apply summarizer runs only after the operation returns; when
        // the operation throws, that summarizer is never called.
        settings = confEntries(conf).size();
        return engine.ApplyConf(conf);
    }, [&settings](const QString &shown) { return ResultSummary::applied(shown, settings); });
}
