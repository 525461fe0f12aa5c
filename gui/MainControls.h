#pragma once
// The plain controls of the main window and its pages, each made with its
// object name, by which the settings, the tests and other code find it, and
// its caption as written (the window translates every caption once it is
// built).

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QString>

template <class T> T *Named(T *control, const char *name)
{
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

inline QCheckBox *NewCheckBox(QWidget *parent, const char *name, const char *caption)
{
    return Named(new QCheckBox(QString::fromUtf8(caption), parent), name);
}

inline QRadioButton *NewRadio(QWidget *parent, const char *name, const char *caption)
{
    return Named(new QRadioButton(QString::fromUtf8(caption), parent), name);
}

// A label whose access key moves the focus to Buddy.
inline QLabel *NewLabel(QWidget *parent, const char *name, const char *caption, QWidget *buddy)
{
    auto *label = Named(new QLabel(QString::fromUtf8(caption), parent), name);
    label->setBuddy(buddy);
    return label;
}
