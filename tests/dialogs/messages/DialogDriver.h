#pragma once
// Driving real dialogs in the tests: the offscreen application with two
// monitors ("Left" 1280 x 800 at 0,0, primary, and "Right" 1024 x 768 at
// 1280,0), and answers to dialogs that run their own event loop.

#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>
#include <functional>

class QDialog;
class QPushButton;
class QWidget;

// Calls Answer once with the first dialog shown while it lives, from the
// dialog's own event loop; Answer closes the dialog unless the dialog closes
// itself. The test fails when no dialog was shown.
class DialogAnswer
{
public:
    explicit DialogAnswer(std::function<void(QDialog &)> answer);
    ~DialogAnswer();
    DialogAnswer(const DialogAnswer &) = delete;
    DialogAnswer &operator=(const DialogAnswer &) = delete;

private:
    void Poll();

    std::function<void(QDialog &)> FAnswer;
    QTimer FTimer;
    QElapsedTimer FWaited;
    bool FAnswered = false;
};

// The push button of that name; the test fails, and the dialog is rejected,
// when there is none.
QPushButton *Button(QDialog &dialog, const QString &name);
void Press(QDialog &dialog, const QString &buttonName);
// A key press and release sent to the dialog's focused control.
void PressKey(QDialog &dialog, int key);
// The captions of the visible push buttons, row by row from left to right.
QStringList ButtonCaptions(const QDialog &dialog);
// Whether the window asks to stay on top of all others.
bool StaysOnTop(const QWidget &window);

// The language of the texts for one test; English again afterwards.
class ScopedLanguage
{
public:
    explicit ScopedLanguage(const QString &code);
    ~ScopedLanguage();
    ScopedLanguage(const ScopedLanguage &) = delete;
    ScopedLanguage &operator=(const ScopedLanguage &) = delete;
};
