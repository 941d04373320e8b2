#pragma once

#include <QByteArray>
#include <QString>

// Root's scripts are shell files of the source tree (root/*.sh), embedded at
// build time. Each script root runs is the program's fixed values as shell
// variables (the same block for every script), this run's own values, the
// preamble (root's answer folder checked), root's answer, then the job's files.
enum class RootJob {
    Rights,  // root's answer alone: the rights are there
    Install, // the record kept when there is none, then `text` installed and everything reloaded
    Restore, // Velkor's file removed, everything reloaded, the recorded values set back
};

// The script for `job`, in the run named `token`.
QString rootScript(RootJob job, const QString &token, const QByteArray &text = QByteArray());

// The part of the install that keeps the record, with the fixed values alone.
QString recordWritingScript();
