#pragma once
// Answers modal dialogs from a timer. Each step waits until a visible modal
// window of its kind is on top and then acts on it; the steps run in order.
// A script that is not done within the time limit closes every modal window
// (so that the test ends) and fails the test; so does a modal window left
// open after the last step.

#include "dialogs/InpText.h"
#include "dialogs/SelectFromListDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

class ModalScript : public QObject
{
public:
    using Match = std::function<bool(QWidget *)>;
    using Act = std::function<void(QWidget *)>;

    ModalScript() { FClock.start(); }
    ~ModalScript() override { EXPECT_TRUE(FSteps.empty()) << FSteps.size() << " steps not run"; }

    template <class Dialog> ModalScript &On(std::function<void(Dialog *)> act)
    {
        return Then([](QWidget *w) { return dynamic_cast<Dialog *>(w) != nullptr; },
                    [act](QWidget *w) { act(dynamic_cast<Dialog *>(w)); });
    }
    ModalScript &OnList(std::function<void(TSelectFromListDialog *)> act)
    {
        return On<TSelectFromListDialog>(std::move(act));
    }
    ModalScript &OnInput(std::function<void(TInputTextDialog *)> act)
    {
        return On<TInputTextDialog>(std::move(act));
    }
    // A message box: any modal window that is not one of the two dialogs.
    ModalScript &OnMessage(Act act)
    {
        return Then(
            [](QWidget *w) {
                return !dynamic_cast<TSelectFromListDialog *>(w) &&
                       !dynamic_cast<TInputTextDialog *>(w);
            },
            std::move(act));
    }

    ModalScript &Then(Match match, Act act)
    {
        FSteps.push_back({std::move(match), std::move(act)});
        if (FSteps.size() == 1)
            Poll();
        return *this;
    }

private:
    struct Step {
        Match Matches;
        Act Run;
    };

    void Poll()
    {
        QTimer::singleShot(5, this, [this] { Check(); });
    }

    void Check()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (FClock.elapsed() > TimeLimitMs) {
            ADD_FAILURE() << "modal script timed out with " << FSteps.size() << " steps left";
            FSteps.clear();
            CloseAll();
            return;
        }
        if (FSteps.empty() || !modal || !modal->isVisible() || !FSteps.front().Matches(modal)) {
            Poll();
            return;
        }
        const Step step = FSteps.front();
        FSteps.pop_front();
        // The next check is due before this step acts: an action may open a
        // nested modal window and only return once that is closed. Checks go on
        // after the last step, so that a window left open also ends the test.
        Poll();
        step.Run(modal);
    }

    void CloseAll()
    {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            modal->close();
            QTimer::singleShot(5, this, [this] { CloseAll(); });
        }
    }

    static constexpr qint64 TimeLimitMs = 10000;

    std::deque<Step> FSteps;
    QElapsedTimer FClock;
};

// Actions on the dialogs' controls, found by their object names.
template <class T = QPushButton> T *Control(QWidget *window, const char *name)
{
    T *control = window->findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

inline void Press(QWidget *window, const char *button)
{
    QPushButton *b = Control(window, button);
    if (!b)
        return;
    EXPECT_TRUE(b->isVisible()) << button << " pressed while hidden";
    QTest::mouseClick(b, Qt::LeftButton);
}

// Sends a key to the window's focused control.
inline void Key(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QWidget *target = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(target, key, modifiers);
}

// Replaces the text of the input dialog's field by typing.
inline void Type(TInputTextDialog *dialog, const QString &text)
{
    auto *combo = Control<QComboBox>(dialog, "TextFeld");
    ASSERT_NE(combo, nullptr);
    QLineEdit *field = combo->lineEdit();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

// The texts of a window's labels, one per line: what a message box says.
inline QString ShownText(QWidget *window)
{
    QStringList texts;
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        if (label->isVisible() && !label->text().isEmpty())
            texts.append(label->text());
    }
    return texts.join(u'\n');
}

// Names the cases of a table after their Name field.
struct ByName {
    template <class P> std::string operator()(const testing::TestParamInfo<P> &info) const
    {
        return info.param.Name;
    }
};
