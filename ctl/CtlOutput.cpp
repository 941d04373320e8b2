/*
 * Prints a CtlResult as JSON or as text and notes, writing UTF-8 bytes straight to the C streams,
 * and returns the exit status to give.
 */
#include "CtlOutput.h"

#include "CtlCommands.h"
#include "CtlOptions.h"
#include "CtlTexts.h"

#include <QJsonDocument>

#include <cstdio>

namespace {

// UTF-8 whatever the locale: the file's bytes, and the Spanish messages.
void write(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

} // namespace

int printResult(const CtlResult &result, const ParsedArguments &parsed)
{
    if (parsed.request.json) {
        write(stdout, QString::fromUtf8(QJsonDocument(result.json).toJson(QJsonDocument::Indented)));
    } else {
        write(stdout, result.output);
        for (const QString &note : result.notes)
            write(stderr, note + QLatin1Char('\n'));
    }
    // A parse error also adds the pointer to the help on the error output, in JSON mode too.
    if (!parsed.error.isEmpty())
        write(stderr, CtlTexts::seeHelp + QLatin1Char('\n'));
    std::fflush(stdout);
    // A failed write to standard output turns any result into ExitError.
    return std::ferror(stdout) ? ExitError : result.exitStatus;
}
