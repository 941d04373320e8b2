/*
 * Quotes text for shell command lines: as one word, or as text that goes between double quotes.
 */
#include "ShellQuoting.h"

namespace {

bool isPlainShellCharacter(QChar c)
{
    // Non-ASCII letters, which isLetterOrNumber would accept, are quoted.
    if (c.unicode() >= 0x80)
        return false;
    return c.isLetterOrNumber() || QStringLiteral("_@%+=:,./-").contains(c);
}

} // namespace

QString quoteForShell(const QString &word)
{
    // An empty word falls through and becomes '', so it stays an argument.
    if (!word.isEmpty() && std::all_of(word.begin(), word.end(), isPlainShellCharacter))
        return word;
    QString quoted = word;
    // it's becomes 'it'\''s': the quote closes, an escaped quote follows, and quoting reopens.
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString escapeForDoubleQuotes(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\') || c == QLatin1Char('$') || c == QLatin1Char('`'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}
