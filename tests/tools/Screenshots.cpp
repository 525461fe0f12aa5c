// Saves a picture of every reusable window in a typical state, in English and
// German, so that their look can be checked without clicking through them:
//   tessary-screenshots [--font-size POINTS] OUTPUT_FOLDER
// Each modal window is photographed once it is shown and then closed again.
// On the offscreen platform the windows stand on the screens the widget tests
// use; --font-size renders every picture in the application font at that size.

#include "MainWindowPictures.h"
#include "dialogs/InpText.h"
#include "dialogs/MsgDialogs.h"
#include "dialogs/NumberEd.h"
#include "dialogs/OffscreenPlatform.h"
#include "dialogs/SelectDlg.h"
#include "dialogs/SelectFromListDlg.h"
#include "dialogs/TimeSlotDlg.h"
#include "fileops/SafeFormat.h"
#include "fileops/SystemErrors.h"
#include "platform/Translation.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <cerrno>
#include <cstdio>
#include <functional>

// Declared by hand and defined in ShellDirDlgPictures.cpp, so a change of the parameters on one
// side only comes to light when the program is linked.
bool ShootShellDirDialog(const QString &folder, const QString &language);

namespace
{

// State shared by the functions below: main sets the folder once and the language before each
// round, and the count runs on over both languages.
QString gFolder;
QString gLanguage;
int gSaved = 0;

// A sample text of the pictures in the language being photographed, so that
// no English text shows in a German picture.
QString Sample(const char *english, const char *german)
{
    return QString::fromUtf8(gLanguage == u"de" ? german : english);
}

// A failed save is reported but does not stop the program; it leaves the count short, which main
// turns into a failing exit code.
void Save(const QString &name, const QPixmap &picture)
{
    const QString file = gFolder + u'/' + name + u'-' + gLanguage + QStringLiteral(".png");
    if (picture.save(file))
        ++gSaved;
    else
        fprintf(stderr, "cannot save %s\n", qPrintable(file));
}

// Photographs the modal window that Open shows, then closes it.
void Shoot(const QString &name, const std::function<void()> &open)
{
    // The timer has to be armed before open is called, because a modal dialog keeps that call from
    // returning until it is closed. The timer then fires in the dialog's own event loop, and
    // closing the window is what lets open return. The name is captured by copy, so the callback
    // does not depend on the caller's string.
    QTimer::singleShot(400, [name] {
        QWidget *window = QApplication::activeModalWidget();
        if (!window) {
            fprintf(stderr, "no window for %s\n", qPrintable(name));
            return;
        }
        Save(name, window->grab());
        window->close();
    });
    open();
}

// Texts of the program itself come through gettext and LoadResString and so follow UseLanguage,
// while texts made up for the pictures carry both languages in Sample.
void ShootMessages()
{
    using gnugettext::gettext;
    Shoot(QStringLiteral("confirm"), [] {
        ConfirmDialog(QPoint(200, 200),
                      gettext("You selected the option \"Delete source files after successful "
                              "copy\"!") +
                          QStringLiteral("\r\n") +
                          gettext("Do you really want to start copying files?"));
    });
    Shoot(QStringLiteral("error"), [] {
        // The copy error of a run, as the run builds it.
        const QString source = QStringLiteral("/home/anna/Pictures/IMG_0001.jpg");
        // The error code is fixed, so the picture needs no copy that really fails.
        ErrorDialog(gettext("Error copying file: ") + QStringLiteral("IMG_0001.jpg\r\n") +
                    SafeFormat(gnugettext::LoadResString("Error opening \"%s\""), {source}) +
                    QStringLiteral("\r\n") + SystemErrorText(EACCES));
    });
    Shoot(QStringLiteral("question"), [] {
        MessageDialog(QStringLiteral("Tessary"),
                      Sample("Replace all 12 files?", "Alle 12 Dateien ersetzen?"), mtConfirmation,
                      {mbYes, mbNo, mbCancel, mbYesToAll}, mbNo);
    });
    Shoot(QStringLiteral("select"), [] {
        ShowSelectDialog(QStringLiteral("Tessary"),
                         Sample("Delete the folder \"/home/anna/Old photos\"?",
                                "Den Ordner „/home/anna/Old photos“ löschen?"),
                         mtConfirmation, fsBold,
                         {Sample("Move to trash", "In den Papierkorb"), Sample("Keep", "Behalten")},
                         Sample("Ask again next time", "Beim nächsten Mal wieder fragen"));
    });
}

void ShootInputs()
{
    Shoot(QStringLiteral("input"), [] {
        QString text = QStringLiteral("*.jpg");
        InputText(QPoint(200, 200), {}, Sample("File filter:", "Dateifilter:"), text);
    });
    Shoot(QStringLiteral("list"), [] {
        TSelectFromListDialog dialog;
        QStringList masks = {QStringLiteral("*.jpg"), QStringLiteral("*.png"),
                             QStringLiteral("*.raw")};
        QString answer;
        dialog.Execute(QPoint(200, 150),
                       Sample("Copy files into one folder", "Dateien in einen Ordner kopieren"),
                       Sample("File filter:", "Dateifilter:"), {}, soEdit | soOrder, 1, tcLower,
                       QStringLiteral("*.*"), masks, answer, true);
    });
    Shoot(QStringLiteral("list-prompt"), [] {
        TSelectFromListDialog dialog;
        QStringList folders = {QStringLiteral("/home/anna/Pictures"),
                               QStringLiteral("/media/card/DCIM"), QStringLiteral("/srv/photos")};
        QString answer = folders[1];
        dialog.Execute(QPoint(200, 150), Sample("Source folders", "Quellordner"),
                       Sample("Recent folders:", "Zuletzt benutzte Ordner:"),
                       Sample("Pick one or more", "Einen oder mehrere wählen"), soPrompt | soMulti,
                       0, tcNone, {}, folders, answer, true);
    });
}

// The dialog in each of its modes, with the locale's date and time formats.
void ShootTimeSlots()
{
    const struct {
        const char *Name;
        TTimeMode Mode;
    } modes[] = {
        {"all", TTimeMode::tmAll},
        {"newer", TTimeMode::tmNewer},
        {"older", TTimeMode::tmOlder},
        {"span", TTimeMode::tmSpan},
        {"today", TTimeMode::tmToday},
        {"last-days", TTimeMode::tmLastDays},
        {"prev-days", TTimeMode::tmPrevDays},
    };
    // One dialog serves all seven modes of a language, while the period is made anew for each of
    // them, so that no mode starts with values left by the one before.
    TTimeSlotDialog dialog;
    for (const auto &m : modes) {
        TTimePeriod period;
        period.Mode = m.Mode;
        period.TmRef = TTimeRef::trBoth;
        period.Days = 30;
        // A time of day is a fraction of a day: 14.5 / 24 stands for 14:30.
        period.DayTime = 14.5 / 24;
        period.Dat1 = DateToDateTime(QDate(2026, 3, 14));
        period.Dat2 = DateToDateTime(QDate(2026, 4, 2));
        Shoot(QStringLiteral("timeslot-") + QString::fromLatin1(m.Name),
              [&] { dialog.Execute(QPoint(200, 150), period); });
    }
}

// A range edit left with a value outside its range, beside the error box it
// shows, in one picture.
void ShootRangeError()
{
    QWidget form;
    form.setWindowTitle(QStringLiteral("Tessary"));
    auto *layout = new QVBoxLayout(&form);
    auto *label = new QLabel(Sample("&Tolerance in seconds:", "&Toleranz in Sekunden:"), &form);
    auto *edit = new TRangeEdit(&form);
    edit->setObjectName(QStringLiteral("reTimeDiff"));
    edit->SetMinValue(1);
    edit->SetMaxValue(7200);
    label->setBuddy(edit);
    auto *next = new QPushButton(Sample("&Next", "&Weiter"), &form);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(next);
    form.move(200, 150);
    form.show();
    form.activateWindow();
    edit->setFocus();
    edit->setText(QStringLiteral("0"));
    QPixmap formPicture;
    QEventLoop loop;
    // The box comes once the focus change is over, as many events later as
    // the machine takes: it is photographed when it is there.
    QTimer waitForBox;
    waitForBox.setInterval(5);
    QElapsedTimer sinceLeaving;
    QTimer::singleShot(300, &loop, [&] {
        formPicture = form.grab();
        next->setFocus(Qt::TabFocusReason);
        sinceLeaving.start();
        waitForBox.start();
    });
    QObject::connect(&waitForBox, &QTimer::timeout, &loop, [&] {
        QWidget *box = QApplication::activeModalWidget();
        if (!box && sinceLeaving.elapsed() < 30000)
            return;
        waitForBox.stop();
        if (!box) {
            fprintf(stderr, "no range error shown\n");
            loop.quit();
            return;
        }
        const QPixmap boxPicture = box->grab();
        QPixmap both(formPicture.width() + 20 + boxPicture.width(),
                     std::max(formPicture.height(), boxPicture.height()));
        both.fill(form.palette().color(QPalette::Window));
        QPainter painter(&both);
        painter.drawPixmap(0, 0, formPicture);
        painter.drawPixmap(formPicture.width() + 20, 0, boxPicture);
        painter.end();
        Save(QStringLiteral("range-error"), both);
        box->close();
        loop.quit();
    });
    loop.exec();
}

// The font size of --font-size, or 0 for the desktop's.
int FontSizeOption(QStringList &args)
{
    // Removes the option and its value from the list, so that "--font-size 12 out" leaves only the
    // program name and "out". Without a value after it the option stays in the list, where main
    // finds it and prints the usage. Text that is not a number gives 0.
    const qsizetype at = args.indexOf(QStringLiteral("--font-size"));
    if (at < 0 || at + 1 >= args.size())
        return 0;
    const int points = args[at + 1].toInt();
    args.remove(at, 2);
    return points;
}

} // namespace

int main(int argc, char *argv[])
{
    // Has to run before the application object is built, because Qt chooses and loads its platform
    // plugin there.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen")
        UseOffscreenPlatform(TEST_SCREENS);
    QApplication app(argc, argv);
    QStringList args = QApplication::arguments();
    const int points = FontSizeOption(args);
    // The size check alone is not enough: with "--font-size" as the sole argument there are two
    // entries as well, and the option would be taken for the output folder.
    if (args.size() != 2 || points < 0 || args.contains(QStringLiteral("--font-size"))) {
        fprintf(stderr, "usage: tessary-screenshots [--font-size POINTS] OUTPUT_FOLDER\n");
        return 2;
    }
    if (points > 0) {
        QFont font = QApplication::font();
        font.setPointSize(points);
        QApplication::setFont(font);
    }
    gFolder = args[1];
    QDir().mkpath(gFolder);
    UseProgramTextDomains();
    for (const char *language : {"en", "de"}) {
        // Language, translations and default locale are switched together before any window of the
        // round is built, so that texts, date formats and file names agree.
        gLanguage = QString::fromLatin1(language);
        gnugettext::UseLanguage(gLanguage);
        QLocale::setDefault(gLanguage == u"de" ? QLocale(QLocale::German, QLocale::Germany)
                                               : QLocale(QLocale::English, QLocale::UnitedStates));
        ShootMessages();
        ShootInputs();
        ShootTimeSlots();
        ShootRangeError();
        gSaved += ShootMainWindow(gFolder, gLanguage);
        // A failure in the folder pictures ends the program at once, whereas other missing
        // pictures only lower the count and let the rest be taken.
        if (!ShootShellDirDialog(gFolder, gLanguage))
            return 1;
        gSaved += 2;
    }
    printf("%d pictures in %s\n", gSaved, qPrintable(gFolder));
    // Each language adds 17 besides the main window: 4 messages, 3 inputs, 7 time slots, 1 range
    // error and the 2 added for the folder picker. Twice 17 is 34, so a new picture above needs
    // this number raised by 2.
    return gSaved == 34 + 2 * MainWindowPictureCount ? 0 : 1;
}
