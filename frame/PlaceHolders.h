#pragma once
// Placeholders such as "%appdata%" in paths the user gives.
//
// ExpandPlaceholders goes through the placeholders below in this order and
// replaces every occurrence of each, ignoring letter case, by its current
// value. A value is worked out only when its placeholder occurs; a folder
// value loses one trailing "/". A placeholder already passed is not looked
// for again, so a value that contains an earlier placeholder keeps it, while
// a later placeholder in an inserted value is replaced when its turn comes.
// Any other word between percent signs (for example "%temp%" or "%windir%")
// stays as written. An empty text comes back unchanged.
//
//   %perspath%                 the XDG documents folder
//   %apppath%                  $XDG_CONFIG_HOME, else ~/.config
//   %profile%                  $HOME
//   %desktop%                  the XDG desktop folder
//   %favorites%                empty: the system has no favourites folder
//   %progfiles%                GetProgramFilesFolder(Plain)
//   %progpath%                 the folder of the program file
//   %username%, %user%         the login name of the effective user
//   %computername%, %computer% the host name
//
//   %appdata%                  $XDG_CONFIG_HOME, else ~/.config
//   %localappdata%             $XDG_DATA_HOME, else ~/.local/share
//   %allusersprofile%          the first absolute folder of $XDG_CONFIG_DIRS,
//                              else /etc/xdg
//   %public%                   the XDG public-share folder; empty when none
//   %programfiles%             GetProgramFilesFolder(Plain64)
//   %commonprogramfiles%       GetProgramFilesFolder(Common64)
//   %programfiles(x86)%        GetProgramFilesFolder(X86)
//   %commonprogramfiles(x86)%  GetProgramFilesFolder(Common32)
//   %programdata%              the same as %allusersprofile%
//   %userprofile%              $HOME
//
// Relative XDG_* values are ignored, as the XDG rules say; a folder the
// system cannot give is empty.

#include <QString>

enum class TProgramFilesKind { Plain, Plain64, X86, Common64, Common32 };

QString ExpandPlaceholders(const QString &text);

// The folder programs are installed in (Plain, Plain64, X86: the install
// prefix's bin folder) or the folder of the components they share (Common64,
// Common32: the install prefix's lib folder). Plain64, X86, Common64 and
// Common32 take the Windows variable "ProgramW6432", "ProgramFiles(x86)",
// "CommonProgramW6432" or "CommonProgramFiles(x86)" instead when it is set and
// not empty, as under Wine.
QString GetProgramFilesFolder(TProgramFilesKind kind);
