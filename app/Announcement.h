#pragma once

#include <QString>

class QTextEdit;
class QWidget;

// Tells a screen reader, politely and without moving the focus, the outcome
// that `output` now shows. Qt 6.8 and later announce `summary` at once; older
// versions have no announcements, so it becomes the output's description,
// spoken when the output gets the focus.
void announceResult(QWidget *output, const QString &summary);

// Keeps the accessible description of `area` the first line of the text it
// holds, so that a screen reader speaks it with the area's name when the
// focus arrives, even where the text was replaced just before.
void describeByFirstLine(QTextEdit *area);
