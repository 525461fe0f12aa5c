#pragma once
// A main window on a settings folder of its own: XDG_CONFIG_HOME points into
// a temporary tree, so the settings file is <tree>/config/Velmora/<program>.ini.

#include "ScopedEnv.h"
#include "TempTree.h"
#include "gui/TessaryMain.h"

#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

class QAbstractButton;
class TSelectFromListDialog;

// Handles events until Done is true; false when that takes more than TimeoutMs.
bool WaitUntil(const std::function<bool()> &done, int timeoutMs = 30000);
class TShellDirDialog;
class TTimeSlotDialog;

class MainFormTest : public testing::Test
{
protected:
    MainFormTest();
    ~MainFormTest() override;

    QString IniPath() const;
    // Writes the settings file with these lines before the window is made.
    void WriteIni(const QString &text) const;
    QString ReadIni() const;
    // A value of the settings file as the window wrote it.
    QString IniValue(const QString &section, const QString &key) const;

    // Makes the window with its dialogs, as the program does.
    TMainForm &Open();
    // Destroys the window, which writes the settings file.
    void Destroy();
    // Clicks Button (Start or Preview) and handles events until the run it
    // started has ended.
    void RunAndWait(QAbstractButton *button);

    template <class T> T *Find(const char *name) const
    {
        T *control = FForm->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    TempTree Tree;
    ScopedEnv Env;
    std::unique_ptr<TMainForm> FForm;
};
