#pragma once
// Pictures of the main window: before a run, on each page of its options,
// during a run and after it, saved as <folder>/main-<state>-<language>.png.

#include <QString>

inline constexpr int MainWindowPictureCount = 6;

// The number of pictures saved.
int ShootMainWindow(const QString &folder, const QString &language);
