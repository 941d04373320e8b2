#pragma once

#include <QColor>

// The contrast between two colours by their relative luminance, as WCAG 2
// measures it: from 1 (the same) to 21 (black and white).
qreal contrastRatio(const QColor &first, const QColor &second);

// The least contrast that normal-sized text needs to be readable (WCAG 2, AA).
inline constexpr qreal readableContrast = 4.5;
