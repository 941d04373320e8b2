/*
 * Handles two File menu actions. One compares the configuration built from the four boxes with the
 * system's files. The other restores from a RestorePlan once the user confirms. Both hand their
 * engine work to showEngineResult. Restore first builds its plan from an engine instance of its
 * own, and it stops with a shown message when there is nothing to restore or the user declines.
 */
#include "Window1.h"

#include "CompareReport.h"
#include "Restore.h"
#include "ResultSummary.h"
#include "RestorePlan.h"
#include "RestoreTexts.h"
#include "Velkor1.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTextEdit>

bool Window1::_FileComparar_Action()
{
    const TuningOptions o = tuningOptions();
    showEngineResult([o](Velkor1 &engine) {
        return compareReport(engine.BuildConf(o.ecn, o.backlog, o.timeouts, o.bbr), engine.Files());
    }, ResultSummary::firstLine);
    return true;
}

bool Window1::_FileRestaurar_Action()
{
    const RestorePlan plan = RestorePlan::make(m_engineFactory()->Files());
    if (plan.nothingToRestore()) {
        showResult(plan.nothingMessage(), ResultSummary::firstLine(plan.nothingMessage()));
        return true;
    }
    QMessageBox question(QMessageBox::Question, RestoreTexts::confirmTitle, plan.confirmation(),
                         QMessageBox::Yes | QMessageBox::No, this);
    // The record's ignored lines are shown as they are: never read as markup.
    question.setTextFormat(Qt::PlainText);
    question.button(QMessageBox::Yes)->setText(RestoreTexts::confirmYes);
    question.button(QMessageBox::No)->setText(RestoreTexts::confirmNo);
    // No is the default button, so pressing Enter alone never starts a restore.
    question.setDefaultButton(QMessageBox::No);
    if (question.exec() != QMessageBox::Yes) {
        showResult(RestoreTexts::cancelled, ResultSummary::firstLine(RestoreTexts::cancelled));
        return true;
    }
    showEngineResult([&plan](Velkor1 &engine) { return restore(engine, plan); }, ResultSummary::firstLine);
    return true;
}
