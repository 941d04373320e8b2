#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The settings the bench compares, each a list of "key=value" lines applied
// on top of Debian's stock ones at one end of the path.
struct Setting
{
    QString id;   // a, b, c, d
    QString name; // as the table shows it
    QStringList lines;
    // The congestion control the sender uses when the setting is on the sender.
    QString congestionControl;
};

struct SettingList
{
    QList<Setting> settings; // (a) first
    bool tunedServerOffered = false; // this kernel has the tuned server's congestion control
    QStringList notes;       // how they were made, printed before the table
    QString error;           // set when they could not be made
};

// (a) stock, (b) Velkor's file with all four boxes, (c) with none, (d) the
// two-line BBR tweak. `available` is the kernel's offered congestion controls.
SettingList makeSettings(const QString &available, bool hasFq);

// The sending end of a large content server, for downloads from it: a rig
// with these lines at the sender, and transfers with this congestion control.
Setting tunedServer();

// The value a setting's lines give `key`, or `fallback` when they give none.
QString lineValue(const QStringList &lines, const QString &key, const QString &fallback);
