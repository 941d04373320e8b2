/*
 * Parses the arguments, runs the command with a CtlEngine unless parsing failed, and prints the
 * result; a standard exception from the engine becomes an error result with exit status 2.
 */
#include "CtlCommands.h"
#include "CtlEngine.h"
#include "CtlOutput.h"
#include "CtlOptions.h"

#include <QCoreApplication>

#include <exception>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const ParsedArguments parsed = parseArguments(app.arguments().mid(1));
    CtlResult result;
    if (!parsed.error.isEmpty()) {
        result = errorResult(parsed.request.commandName, parsed.error);
    } else {
        try {
            CtlEngine engine;
            result = runRequest(parsed.request, engine);
        } catch (const std::exception &error) {
            result = errorResult(parsed.request.commandName, QString::fromStdString(error.what()));
        }
    }
    return printResult(result, parsed);
}
