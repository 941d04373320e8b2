#include "StartLocale.h"

#include <QByteArray>
#include <QtGlobal>

namespace {

// The variables that name the character type, in the order the C library
// reads them; an empty one counts as unset.
constexpr const char *localeVariables[] = {"LC_ALL", "LC_CTYPE", "LANG"};
constexpr const char *utf8CharacterType = "C.UTF-8";

} // namespace

void chooseUtf8WhenNoLocale()
{
    for (const char *name : localeVariables) {
        if (!qEnvironmentVariableIsEmpty(name))
            return;
    }
    qputenv("LC_CTYPE", QByteArray(utf8CharacterType));
}
