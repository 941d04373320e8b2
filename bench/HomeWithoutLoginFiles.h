#pragma once

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

// For as long as it lives, the login bash of every side reads the system's
// login files but not the user's own: those can take longer than all fifteen
// commands together (a version manager set up in ~/.bashrc, say) and would
// hide what the engine adds. Every side sees the same environment.
class HomeWithoutLoginFiles
{
public:
    HomeWithoutLoginFiles()
        : m_hadHome(qEnvironmentVariableIsSet("HOME"))
        , m_savedHome(qgetenv("HOME"))
    {
        if (!m_home.isValid())
            throw std::runtime_error("cannot create a temporary home folder");
        qputenv("HOME", QFile::encodeName(m_home.path()));
    }
    ~HomeWithoutLoginFiles()
    {
        if (m_hadHome)
            qputenv("HOME", m_savedHome);
        else
            qunsetenv("HOME");
    }

private:
    QTemporaryDir m_home;
    bool m_hadHome;
    QByteArray m_savedHome;
};
