#pragma once

#include <QKeySequence>
#include <QString>

// Names, captions and shortcuts of the menu bar's menus and items. A "&" marks
// the next letter as the mnemonic.
namespace MenuTexts {

struct Item
{
    QString name;
    QString caption;
    QKeySequence shortcut;
};

inline const QString separatorCaption = QStringLiteral("-");

inline const Item FileMenu{QStringLiteral("FileMenu"), QStringLiteral("&File"), {}};
// The items that only read come first; the one that changes the system is set
// apart from them by a separator, so that a slip of the pointer does not reach it.
// Each mnemonic is a letter of its own in the menu ("E&xit" holds the x).
inline const Item FileComparar{QStringLiteral("FileComparar"), QStringLiteral("&Comparar con el sistema"), {}};
inline const Item FileDiagnosticar{QStringLiteral("FileDiagnosticar"), QStringLiteral("&Diagnosticar conexiones\u2026"), {}};
inline const Item FileSeparator1{QStringLiteral("FileSeparator1"), separatorCaption, {}};
inline const Item FileRestaurar{QStringLiteral("FileRestaurar"), QStringLiteral("&Restaurar valores anteriores\u2026"), {}};
inline const Item FileSeparator2{QStringLiteral("FileSeparator2"), separatorCaption, {}};
inline const Item FileQuit{QStringLiteral("FileQuit"), QStringLiteral("E&xit"), {}};

inline const Item EditMenu{QStringLiteral("EditMenu"), QStringLiteral("&Edit"), {}};
inline const Item EditUndo{QStringLiteral("EditUndo"), QStringLiteral("&Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z)};
inline const Item EditSeparator1{QStringLiteral("EditSeparator1"), separatorCaption, {}};
inline const Item EditCut{QStringLiteral("EditCut"), QStringLiteral("Cu&t"), QKeySequence(Qt::CTRL | Qt::Key_X)};
inline const Item EditCopy{QStringLiteral("EditCopy"), QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C)};
inline const Item EditPaste{QStringLiteral("EditPaste"), QStringLiteral("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V)};
inline const Item EditClear{QStringLiteral("EditClear"), QStringLiteral("&Delete"), {}};
inline const Item EditSeparator2{QStringLiteral("EditSeparator2"), separatorCaption, {}};
inline const Item EditSelectAll{QStringLiteral("EditSelectAll"), QStringLiteral("Select &All"), QKeySequence(Qt::CTRL | Qt::Key_A)};

inline const Item WindowMenu{QStringLiteral("WindowMenu"), QStringLiteral("Window"), {}};

inline const Item HelpMenu{QStringLiteral("HelpMenu"), QStringLiteral("&Help"), {}};
inline const Item HelpAcercade{QStringLiteral("HelpAcercade"), QStringLiteral("Acerca de ..."), {}};

} // namespace MenuTexts
