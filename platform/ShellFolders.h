#pragma once
// The user's standard folders, without a trailing delimiter; empty when the
// system gives none. Relative XDG_* values are ignored, as the XDG rules say.
// Beside them, the user's entry in the user database.

#include <QByteArray>
#include <QString>
#include <optional>
#include <sys/types.h>

// $XDG_CONFIG_HOME, else ~/.config.
QString AppDataFolder();
// $XDG_DATA_HOME, else ~/.local/share.
QString LocalAppDataFolder();
// $XDG_STATE_HOME, else ~/.local/state.
QString StateFolder();
// $HOME.
QString ProfileFolder();
// The XDG documents folder.
QString DocumentsFolder();

// A user's entry in the system's user database: the login name and the home
// folder, as bytes.
struct TUserEntry {
    QByteArray Name;
    QByteArray Home;
};
// Nothing where the database has no entry for the user (as in some containers).
std::optional<TUserEntry> LookUpUser(uid_t uid);
