/*
 * Lets a test answer dialogs that block it in their own event loop. The application is created by
 * a test environment before the first test runs. A DialogAnswer made before the blocking call
 * polls with a timer, which the dialog's event loop keeps firing, and hands the first dialog it
 * finds to the test's callback. The callback then uses the helpers here to find, press and read
 * buttons.
 */
#include "DialogDriver.h"

#include "platform/Translation.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <algorithm>
#include <gtest/gtest.h>

namespace
{

class OffscreenApplication : public testing::Environment
{
public:
    void SetUp() override
    {
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" SCREENS_CONFIG);
        FApp = new QApplication(FArgc, FArgv);
        gnugettext::UseLanguage(QStringLiteral("en"));
    }
    void TearDown() override { delete FApp; }

private:
    // QApplication keeps references to the argument count and array, so both are members and
    // outlive it.
    int FArgc = 1;
    char FName[16] = "messages_tests";
    char *FArgv[2] = {FName, nullptr};
    QApplication *FApp = nullptr;
};

// Registered during static initialisation, before the tests start; the test framework owns and
// deletes the environment.
[[maybe_unused]] testing::Environment *const Offscreen =
    testing::AddGlobalTestEnvironment(new OffscreenApplication);

// A modal dialog goes first, since it is the one that blocks input to the others; otherwise any
// visible top-level dialog will do.
QDialog *ShownDialog()
{
    if (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
        return modal;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QDialog *>(window); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

} // namespace

DialogAnswer::DialogAnswer(std::function<void(QDialog &)> answer) : FAnswer(std::move(answer))
{
    QObject::connect(&FTimer, &QTimer::timeout, [this] { Poll(); });
    FTimer.start(10);
    FWaited.start();
}

DialogAnswer::~DialogAnswer()
{
    EXPECT_TRUE(FAnswered) << "no dialog was shown";
}

void DialogAnswer::Poll()
{
    if (QDialog *dialog = ShownDialog()) {
        // Stopped before the callback runs: the callback may enter another event loop, where a
        // further timeout would call it a second time.
        FTimer.stop();
        FAnswered = true;
        FAnswer(*dialog);
    } else if (FWaited.elapsed() > 5000) {
        // After five seconds the polling ends with FAnswered still false, which the destructor
        // reports as a failure.
        FTimer.stop();
    }
}

QPushButton *Button(QDialog &dialog, const QString &name)
{
    auto *button = dialog.findChild<QPushButton *>(name);
    if (!button) {
        ADD_FAILURE() << "no button " << name.toStdString();
        // Without the button the callback could not close the dialog, and its event loop would
        // keep the test waiting.
        dialog.reject();
    }
    return button;
}

void Press(QDialog &dialog, const QString &buttonName)
{
    if (QPushButton *button = Button(dialog, buttonName))
        button->click();
}

void PressKey(QDialog &dialog, int key)
{
    QWidget *target = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

QStringList ButtonCaptions(const QDialog &dialog)
{
    QList<QPushButton *> buttons;
    for (QPushButton *button : dialog.findChildren<QPushButton *>()) {
        if (button->isVisible())
            buttons.append(button);
    }
    // Positions are compared in window coordinates, because buttons may have different parents.
    // One at x 200, y 50 comes before one at x 10, y 80.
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

bool StaysOnTop(const QWidget &window)
{
    return window.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

ScopedLanguage::ScopedLanguage(const QString &code)
{
    gnugettext::UseLanguage(code);
}

ScopedLanguage::~ScopedLanguage()
{
    gnugettext::UseLanguage(QStringLiteral("en"));
}
