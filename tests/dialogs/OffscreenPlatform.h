#pragma once
// The widget tests and the picture program run on Qt's offscreen platform
// with the screens of a definition file (screens.json beside this header):
//   Main   (0, 0)-(1920, 1080), the primary one, 96 dpi;
//   Side   (-1280, 0)-(0, 1024) to its left, 96 dpi;
//   Sharp  below Main at (0, 1080), 1500 x 1500 pixels at 144 dpi, which Qt
//          scales by 1.5 to (0, 1080)-(1000, 2080).
// Qt makes the screen whose name sorts first the primary one.
// Call before the application is created.

// Selects the offscreen platform with those screens and clears the variables
// that would scale the windows, whatever the desktop the program starts from;
// gives Qt a runtime folder of the program's own where the session has none.
void UseOffscreenPlatform(const char *screensFile);

// Registers the resource-string domains as the program's start does
// ("classlib", then "units"), so that their texts are translated.
void UseProgramTextDomains();
