// The main window's controls and models as Qt's object model sees them:
// findChildren and qobject_cast reach our classes and nothing else. The
// window's dialogs are its children, so their controls are found too.

#include "MainFormFixture.h"
#include "OwnMetaObject.h"
#include "dialogs/NumUpDown.h"
#include "dialogs/NumberEd.h"
#include "dialogs/ShellDirDlgHistory.h"
#include "gui/LogListModel.h"

#include <QListView>
#include <gtest/gtest.h>

namespace
{

template <class T> QStringList NamesOf(const QList<T *> &objects)
{
    QStringList names;
    for (const T *object : objects)
        names.append(object->objectName());
    names.sort();
    return names;
}

} // namespace

TEST_F(MainFormTest, FindChildrenReachesOnlyOurControlsOfTheClassAsked)
{
    Open();
    EXPECT_EQ(NamesOf(FForm->findChildren<TRangeEdit *>()), QStringList({"reDays", "reTimeDiff"}));
    EXPECT_EQ(NamesOf(FForm->findChildren<TNumUpDown *>()), QStringList({"udDays", "udTimeDiff"}));
    EXPECT_EQ(NamesOf(FForm->findChildren<THistoryCombo *>()),
              QStringList({"cbxSelectedDir", "edDest", "edFilter", "edSource"}));
    EXPECT_EQ(Find<TNumUpDown>("udTimeDiff")->Associate(), Find<TRangeEdit>("reTimeDiff"));
    EXPECT_NE(qobject_cast<TLogListModel *>(Find<QListView>("lbFiles")->model()), nullptr);
    EXPECT_EQ(WithoutOwnMetaObject(FForm.get()), QStringList());
}
