#pragma once

#include <QString>

#include <functional>

class QTextEdit;
class QWidget;

// Tells a screen reader, politely and without moving the focus, the outcome
// that `output` now shows. Qt 6.8 and later announce `summary` at once. Older
// versions have no announcements: `summary` becomes the output's description,
// read when the output gets the focus, and a notice (ResultNotice) that a
// screen reader speaks at once.
void announceResult(QWidget *output, const QString &summary);

// Keeps the accessible description of `area` the first line of the text it
// holds, so that a screen reader speaks it with the area's name when the
// focus arrives, even where the text was replaced just before.
void describeByFirstLine(QTextEdit *area);

// Runs `write`, which fills `area` anew, each time the Tab key brings the
// focus to it. Before Qt 6.8 it runs just after the focus has been made known
// to screen readers: Orca 43 follows the caret of a focused area whose text is
// replaced before that, silently, and then says nothing of the area, neither
// its name nor its text. Later versions run it as the focus arrives.
void writeOnTabFocus(QTextEdit *area, const std::function<void()> &write);
