#pragma once
// The user's standard folders, without a trailing delimiter; empty when the
// system gives none. Relative XDG_* values are ignored, as the XDG rules say.

#include <QString>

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
