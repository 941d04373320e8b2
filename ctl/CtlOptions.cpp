/*
 * Turns the command line's words into a CtlRequest. The command is looked up in a fixed table,
 * then each later word must be --json or one of the four box options, appear once, and suit that
 * command; the first failure stores a message and stops the parse.
 */
#include "CtlOptions.h"

#include "CtlTexts.h"

#include <QHash>

namespace {

using Command = CtlRequest::Command;

// Built once, on first use; help has no entry, since help options are caught before the lookup.
const QHash<QString, Command> &commands()
{
    static const QHash<QString, Command> table = {
        {CtlTexts::statusCommand, Command::Status},   {CtlTexts::generateCommand, Command::Generate},
        {CtlTexts::checkCommand, Command::Check},     {CtlTexts::applyCommand, Command::Apply},
        {CtlTexts::restoreCommand, Command::Restore},
    };
    return table;
}

// The commands that build a file, and so take the boxes.
bool takesBoxes(Command command)
{
    return command == Command::Generate || command == Command::Check || command == Command::Apply;
}

// The flag that a box option sets, or nothing for another word.
bool *boxFlag(CtlRequest &request, const QString &option)
{
    if (option == CtlTexts::ecnOption)
        return &request.ecn;
    if (option == CtlTexts::backlogOption)
        return &request.backlog;
    if (option == CtlTexts::timeoutsOption)
        return &request.timeouts;
    if (option == CtlTexts::bbrOption)
        return &request.bbr;
    return nullptr;
}

} // namespace

ParsedArguments parseArguments(const QStringList &arguments)
{
    ParsedArguments parsed;
    CtlRequest &request = parsed.request;
    // Set before any check, so an error found later can still be told in JSON.
    request.json = arguments.contains(CtlTexts::jsonOption);
    for (const QString &help : CtlTexts::helpOptions) {
        // A help word anywhere returns the default request, whose command is Help, ignoring every
        // other word, even unknown ones.
        if (arguments.contains(help))
            return parsed;
    }
    if (arguments.isEmpty()) {
        parsed.error = CtlTexts::noCommand;
        return parsed;
    }
    request.commandName = arguments.first();
    const auto command = commands().constFind(request.commandName);
    if (command == commands().constEnd()) {
        parsed.error = CtlTexts::unknownCommand.arg(request.commandName);
        return parsed;
    }
    request.command = *command;
    QStringList seen;
    for (const QString &option : arguments.mid(1)) {
        // The repeat check comes before the option is recognised, so a second --json is refused
        // too.
        if (seen.contains(option)) {
            parsed.error = CtlTexts::repeatedOption.arg(option);
            return parsed;
        }
        seen.append(option);
        if (option == CtlTexts::jsonOption)
            continue;
        bool *flag = boxFlag(request, option);
        if (!flag) {
            parsed.error = CtlTexts::unknownOption.arg(option);
            return parsed;
        }
        // A box on status or restore is refused, naming both the command and the option.
        if (!takesBoxes(request.command)) {
            parsed.error = CtlTexts::optionNotHere.arg(request.commandName, option);
            return parsed;
        }
        *flag = true;
    }
    return parsed;
}
