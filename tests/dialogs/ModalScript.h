#pragma once
// Answers dialogs from a timer. Each step waits until the window on top is
// of its kind and then acts on it; the steps run in order. The window on top
// is the active modal window, else a shown dialog (a message box with a time
// limit is not modal). A window on top that no step takes within the time
// limit (one that never comes, one a step did not expect, one left open
// after the last step) closes every modal window, so that the test ends, and
// fails the test; so does a step never run. The time a step takes on its own
// window, waiting for what that shows, is the step's and is not counted.
// Below it: actions on the dialogs' controls, as a user would take them.

#include "QtPrinters.h"
#include "ScopedLanguage.h"
#include "platform/Translation.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

class ModalScript : public QObject
{
    Q_OBJECT

public:
    using Match = std::function<bool(QWidget *)>;
    using Act = std::function<void(QWidget *)>;

    ModalScript() { FClock.start(); }
    ~ModalScript() override { EXPECT_TRUE(FSteps.empty()) << FSteps.size() << " steps not run"; }

    // A window of the class Dialog (QDialog: any dialog).
    template <class Dialog> ModalScript &On(std::function<void(Dialog *)> act)
    {
        return Then([](QWidget *w) { return qobject_cast<Dialog *>(w) != nullptr; },
                    [act](QWidget *w) { act(qobject_cast<Dialog *>(w)); });
    }
    // A message box: a dialog that shows a message text.
    ModalScript &OnMessage(const std::function<void(QDialog *)> &act)
    {
        return Then(
            [](QWidget *w) {
                return qobject_cast<QDialog *>(w) &&
                       w->findChild<QLabel *>(QStringLiteral("Message"));
            },
            [act](QWidget *w) { act(qobject_cast<QDialog *>(w)); });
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

    static QWidget *WindowOnTop()
    {
        if (QWidget *modal = QApplication::activeModalWidget())
            return modal;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (qobject_cast<QDialog *>(window) && window->isVisible())
                return window;
        }
        return nullptr;
    }

    void Poll()
    {
        QTimer::singleShot(5, this, [this] { Check(); });
    }

    void Check()
    {
        QWidget *window = WindowOnTop();
        // The limit counts from when the window on top came, or a step on it ended.
        if (window != FOnTop || (!FActingOn.empty() && window == FActingOn.back())) {
            FOnTop = window;
            FClock.restart();
        }
        if (FClock.elapsed() > TimeLimitMs) {
            ADD_FAILURE() << "modal script timed out with " << FSteps.size() << " steps left";
            FSteps.clear();
            CloseAll();
            return;
        }
        if (FSteps.empty() || !window || !window->isVisible() || !FSteps.front().Matches(window)) {
            Poll();
            return;
        }
        const Step step = FSteps.front();
        FSteps.pop_front();
        // The next check is due before this step acts: an action may open a
        // nested modal window and only return once that is closed. Checks go on
        // after the last step, so that a window left open also ends the test.
        Poll();
        FActingOn.emplace_back(window);
        step.Run(window);
        FActingOn.pop_back();
        FClock.restart();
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
    QPointer<QWidget> FOnTop;
    std::vector<QPointer<QWidget>> FActingOn; // the windows of the steps under way, innermost last
};

// The control of that name; the test fails when there is none.
template <class T = QPushButton> T *Control(QWidget *window, const QString &name)
{
    T *control = window->findChild<T *>(name);
    EXPECT_NE(control, nullptr) << name.toStdString();
    return control;
}

inline void Press(QWidget *window, const QString &button)
{
    QPushButton *b = Control(window, button);
    if (!b)
        return;
    EXPECT_TRUE(b->isVisible()) << button.toStdString() << " pressed while hidden";
    QTest::mouseClick(b, Qt::LeftButton);
}

// Sends a key to the window's focused control.
inline void Key(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QWidget *target = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(target, key, modifiers);
}

// Replaces the text of a line edit by typing.
inline void Retype(QLineEdit *field, const QString &text)
{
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

// The captions of the visible push buttons, row by row from left to right.
inline QStringList ButtonCaptions(const QWidget *window)
{
    QList<QPushButton *> buttons;
    for (QPushButton *button : window->findChildren<QPushButton *>()) {
        if (button->isVisible())
            buttons.append(button);
    }
    std::sort(buttons.begin(), buttons.end(), [](const QPushButton *a, const QPushButton *b) {
        const QPoint pa = a->mapTo(a->window(), QPoint());
        const QPoint pb = b->mapTo(b->window(), QPoint());
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    QStringList captions;
    for (const QPushButton *button : buttons)
        captions.append(button->text());
    return captions;
}

// Whether the window asks to stay on top of all others.
inline bool StaysOnTop(const QWidget *window)
{
    return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}
