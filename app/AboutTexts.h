/*
 * Builds the About box text once, as three lines joined by newlines with no trailing newline.
 */
#pragma once

#include <QString>
#include <QStringList>

#include "MakerInfo.h"
#include "WindowTexts.h"

// The About box's message.
namespace AboutTexts {

inline const QString message = QStringList{
    WindowTexts::productName + QStringLiteral(" by ") + MakerInfo::domain,
    QStringLiteral("Optimiza parámetros TCP/IP en Linux."),
    QStringLiteral("Versión 1.0"),
}.join(QLatin1Char('\n'));

} // namespace AboutTexts
