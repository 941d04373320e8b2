#pragma once

#include <QString>

// `word` as one word of a shell command line: unchanged when it holds only
// characters that no shell treats specially, otherwise in single quotes.
QString quoteForShell(const QString &word);

// `text` made safe to stand between double quotes on a shell command line:
// a backslash before each double quote, backslash, dollar sign and backquote.
QString escapeForDoubleQuotes(const QString &text);
