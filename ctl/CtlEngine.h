#pragma once

#include "Velkor1.h"

// The engine as the command line runs it: a configuration manager starts it
// as root (sudo, Ansible's become), and then root's scripts run in a root
// login shell of their own, with no pkexec and no password dialog.
class CtlEngine : public Velkor1
{
public:
    bool AlreadyRoot() override;
    // Root's: root's answer folder, never /tmp or a home folder; the user's
    // own otherwise.
    QString TempFolder() override;
};
