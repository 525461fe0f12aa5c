// Our windows and controls as Qt's object model sees them: each class has a
// meta-object of its own, so qobject_cast, findChildren and style sheets by
// class name reach it and not its Qt base, also for the helper objects the
// dialogs build inside.

#include "ModalScript.h"
#include "OwnMetaObject.h"
#include "QtPrinters.h"
#include "dialogs/InpText.h"
#include "dialogs/MsgDialogs.h"
#include "dialogs/NumUpDown.h"
#include "dialogs/NumberEd.h"
#include "dialogs/Placement.h"
#include "dialogs/SelectDlg.h"
#include "dialogs/SelectFromListDlg.h"
#include "dialogs/ShellDirDlg.h"
#include "dialogs/ShellDirDlgHistory.h"
#include "dialogs/ShellDirDlgTree.h"
#include "dialogs/TimeSlotDlg.h"

#include <QComboBox>
#include <QLineEdit>
#include <functional>
#include <gtest/gtest.h>

namespace
{

// Make and IsOne hide the concrete type behind std::function, so that one test body can create and
// recognise every class in the table. Base is the direct superclass of the meta-object, not a more
// distant ancestor.
struct ClassCase {
    const char *Name;
    const char *Base;
    std::function<QWidget *(QWidget *parent)> Make;
    std::function<bool(QObject *)> IsOne;
};

PRINT_CASE_BY_NAME(ClassCase)

template <class T> ClassCase Case(const char *name, const char *base)
{
    // Neither lambda captures anything; the type T alone ties them to the class. T needs a
    // constructor that takes just a parent widget.
    return {name, base, [](QWidget *parent) { return new T(parent); },
            [](QObject *object) { return qobject_cast<T *>(object) != nullptr; }};
}

class ObjectModelTest : public testing::TestWithParam<ClassCase>
{
};

TEST_P(ObjectModelTest, TheClassHasItsOwnMetaObjectBelowItsBase)
{
    const ClassCase &c = GetParam();
    QWidget window;
    // The window owns the object and deletes it at the end of the test.
    QObject *object = c.Make(&window);
    // metaObject() is virtual, so a class without Q_OBJECT would report the name of its Qt base
    // here.
    EXPECT_STREQ(object->metaObject()->className(), c.Name);
    EXPECT_STREQ(object->metaObject()->superClass()->className(), c.Base);
    EXPECT_TRUE(c.IsOne(object));
    // Guards against a cast that succeeds for every widget.
    EXPECT_FALSE(c.IsOne(new QWidget(&window))) << "a plain widget is none";
    EXPECT_TRUE(object->inherits(c.Base));
    // Looks only at descendants, that is, at the parts the constructor built. The object itself is
    // covered by the class name above.
    EXPECT_EQ(WithoutOwnMetaObject(object), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Widgets, ObjectModelTest,
                         testing::Values(Case<TCustomNumEdit>("TCustomNumEdit", "QLineEdit"),
                                         Case<TNumberEdit>("TNumberEdit", "TCustomNumEdit"),
                                         Case<TRangeEdit>("TRangeEdit", "TNumberEdit"),
                                         Case<TNumUpDown>("TNumUpDown", "QWidget"),
                                         Case<THistoryCombo>("THistoryCombo", "QComboBox"),
                                         Case<TShellTreeView>("TShellTreeView", "QTreeView"),
                                         Case<TInputTextDialog>("TInputTextDialog", "QDialog"),
                                         Case<TSelectDialog>("TSelectDialog", "QDialog"),
                                         Case<TSelectFromListDialog>("TSelectFromListDialog",
                                                                     "QDialog"),
                                         Case<TShellDirDialog>("TShellDirDialog", "QDialog"),
                                         Case<TTimeSlotDialog>("TTimeSlotDialog", "QDialog")),
                         ByName());

// A window with one control of each numeric kind beside plain Qt controls.
struct MixedWindow {
    // Must stay the first member: the initialisers below pass its address as the parent, and
    // members are built in the order of their declaration. The window owns the controls, so the
    // pointers need no deletion.
    QWidget Window;
    QLineEdit *Plain = new QLineEdit(&Window);
    TCustomNumEdit *Custom = new TCustomNumEdit(&Window);
    TNumberEdit *Number = new TNumberEdit(&Window);
    TRangeEdit *Range = new TRangeEdit(&Window);
    TNumUpDown *UpDown = new TNumUpDown(&Window);
    QComboBox *PlainCombo = new QComboBox(&Window);
    THistoryCombo *History = new THistoryCombo(&Window);
};

TEST(ObjectModelTest, FindChildrenTellsOurControlsFromTheirBases)
{
    MixedWindow w;
    using Widgets = QList<QWidget *>;
    // Turns each typed list into a list of QWidget pointers, so that the results can be compared
    // with one list type.
    const auto found = [&](auto typed) {
        Widgets list;
        for (QWidget *child : typed)
            list.append(child);
        return list;
    };
    // The expected lists follow the order in which MixedWindow creates its children, because
    // findChildren returns them in that order. A derived control is found under its base class
    // too, so the range edit appears in three of the lists.
    EXPECT_EQ(found(w.Window.findChildren<TRangeEdit *>()), Widgets({w.Range}));
    EXPECT_EQ(found(w.Window.findChildren<TNumberEdit *>()), Widgets({w.Number, w.Range}));
    EXPECT_EQ(found(w.Window.findChildren<TCustomNumEdit *>()),
              Widgets({w.Custom, w.Number, w.Range}));
    EXPECT_EQ(found(w.Window.findChildren<TNumUpDown *>()), Widgets({w.UpDown}));
    EXPECT_EQ(found(w.Window.findChildren<THistoryCombo *>()), Widgets({w.History}));
    // The cast succeeds from the derived class to its base, but not the other way round.
    EXPECT_EQ(qobject_cast<TRangeEdit *>(w.Number), nullptr);
    EXPECT_EQ(qobject_cast<TNumberEdit *>(w.Range), w.Range);
}

TEST(ObjectModelTest, StyleSheetsSelectOurControlsByClassName)
{
    MixedWindow w;
    // A type selector also matches derived classes, so the first two rules both apply to the range
    // edit. Swapping them would turn it red.
    w.Window.setStyleSheet(QStringLiteral("TNumberEdit { color: #ff0000 }"
                                          "TRangeEdit { color: #0000ff }"
                                          "THistoryCombo { color: #00ff00 }"));
    w.Window.show();
    const auto text = [](QWidget *control) {
        // The colours of a style sheet reach the palette when the widget is polished, so this has
        // to come before the palette is read.
        control->ensurePolished();
        return control->palette().color(QPalette::Text).name();
    };
    EXPECT_EQ(text(w.Number), "#ff0000");
    EXPECT_EQ(text(w.Range), "#0000ff") << "the later rule of the same weight wins";
    EXPECT_EQ(text(w.History), "#00ff00");
    // The rule for TNumberEdit must not reach up to its base class.
    EXPECT_NE(text(w.Custom), "#ff0000");
    EXPECT_NE(text(w.Plain), "#ff0000");
    EXPECT_NE(text(w.PlainCombo), "#00ff00");
}

// The search goes through all levels below the root and leaves out the root itself. A class name
// appears once for each of its objects.
QStringList ClassesBelow(const QObject *root)
{
    QStringList names;
    for (const QObject *object : root->findChildren<QObject *>())
        names.append(QString::fromLatin1(object->metaObject()->className()));
    return names;
}

TEST(ObjectModelTest, TheHelpersInsideTheDialogsHaveTheirOwnMetaObjects)
{
    // The dialog is not shown, so only helpers built by its constructor are found.
    TShellDirDialog picker;
    EXPECT_EQ(WithoutOwnMetaObject(&picker), QStringList());
    const QStringList inPicker = ClassesBelow(&picker);
    EXPECT_TRUE(inPicker.contains("TShellListModel"));
    EXPECT_TRUE(inPicker.contains("TRootFilter"));

    QWidget centred;
    // On a hidden widget the request to centre leaves exactly one child object behind, which waits
    // for the widget to be shown.
    PlaceForm(&centred, CenterPos, false);
    EXPECT_EQ(ClassesBelow(&centred), QStringList({"CentreOnShow"}));

    QString boxClass;
    // Filled beforehand, so that a handler that never ran cannot pass for an empty result.
    QStringList boxWithout{"not shown"};
    ModalScript script;
    // Has to be registered before InfoDialog is called, since this handler is what presses OK.
    script.OnMessage([&](QDialog *box) {
        boxClass = QString::fromLatin1(box->metaObject()->className());
        boxWithout = WithoutOwnMetaObject(box);
        Press(box, QStringLiteral("OK"));
    });
    InfoDialog(QStringLiteral("A message"));
    EXPECT_EQ(boxClass, "TMessageForm");
    EXPECT_EQ(boxWithout, QStringList());
}

} // namespace
