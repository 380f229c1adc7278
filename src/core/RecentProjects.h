#pragma once

#include <QString>
#include <QStringList>

// The File menu's Reopen list: the last projects opened, newest first, kept
// in section "Recent" of the settings file as File1..File8.
namespace RecentProjects {
inline constexpr int MaxCount = 8;
inline const QString Section = QStringLiteral("Recent");

QStringList read();
// Moves the path to the front, dropping the oldest beyond MaxCount. A path
// without a folder names a project in the application directory.
void add(const QString &path);
void remove(const QString &path);
}
