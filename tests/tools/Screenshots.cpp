// Saves a picture of every reusable window in a typical state, in English and
// German, so that their look can be checked without clicking through them:
//   tessary-screenshots OUTPUT_FOLDER
// Each modal window is photographed once it is shown and then closed again.

#include "dialogs/MsgDialogs.h"
#include "dialogs/SelectDlg.h"
#include "dialogs/InpText.h"
#include "dialogs/SelectFromListDlg.h"
#include "fileops/SafeFormat.h"
#include "fileops/SystemErrors.h"
#include "platform/Translation.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QWidget>
#include <cerrno>
#include <cstdio>
#include <functional>

bool ShootShellDirDialog(const QString &folder, const QString &language);

namespace
{

QString gFolder;
QString gLanguage;
int gSaved = 0;

// Photographs the modal window that Open shows, then closes it.
void Shoot(const QString &name, const std::function<void()> &open)
{
    QTimer::singleShot(400, [name] {
        QWidget *window = QApplication::activeModalWidget();
        if (!window) {
            fprintf(stderr, "no window for %s\n", qPrintable(name));
            return;
        }
        const QString file = gFolder + u'/' + name + u'-' + gLanguage + QStringLiteral(".png");
        if (window->grab().save(file))
            ++gSaved;
        else
            fprintf(stderr, "cannot save %s\n", qPrintable(file));
        window->close();
    });
    open();
}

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
        ErrorDialog(gettext("Error copying file: ") + QStringLiteral("IMG_0001.jpg\r\n") +
                    SafeFormat(gnugettext::LoadResString("Error opening \"%s\""), {source}) +
                    QStringLiteral("\r\n") + SystemErrorText(EACCES));
    });
    Shoot(QStringLiteral("question"), [] {
        MessageDialog(QStringLiteral("Tessary"), QStringLiteral("Replace all 12 files?"),
                      mtConfirmation, {mbYes, mbNo, mbCancel, mbYesToAll}, mbNo);
    });
    Shoot(QStringLiteral("select"), [] {
        ShowSelectDialog(QStringLiteral("Tessary"),
                         QStringLiteral("Delete the folder \"/home/anna/Old photos\"?"),
                         mtConfirmation, fsBold,
                         {QStringLiteral("Move to trash"), QStringLiteral("Keep")},
                         QStringLiteral("Ask again next time"));
    });
}

void ShootInputs()
{
    Shoot(QStringLiteral("input"), [] {
        QString text = QStringLiteral("*.jpg");
        InputText(QPoint(200, 200), {}, QStringLiteral("File filter:"), text);
    });
    Shoot(QStringLiteral("list"), [] {
        TSelectFromListDialog dialog;
        QStringList masks = {QStringLiteral("*.jpg"), QStringLiteral("*.png"),
                             QStringLiteral("*.raw")};
        QString answer;
        dialog.Select(QPoint(200, 150), QStringLiteral("Copy files into one folder"),
                      QStringLiteral("File filter:"), {}, soEdit | soOrder, 1, tcLower,
                      QStringLiteral("*.*"), masks, answer, true);
    });
    Shoot(QStringLiteral("list-prompt"), [] {
        TSelectFromListDialog dialog;
        QStringList folders = {QStringLiteral("/home/anna/Pictures"),
                               QStringLiteral("/media/card/DCIM"), QStringLiteral("/srv/photos")};
        QString answer = folders[1];
        dialog.Execute(QPoint(200, 150), QStringLiteral("Source folders"),
                       QStringLiteral("Recent folders:"), QStringLiteral("Pick one or more"),
                       soPrompt | soMulti, 0, tcNone, {}, folders, answer, true);
    });
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 2) {
        fprintf(stderr, "usage: tessary-screenshots OUTPUT_FOLDER\n");
        return 2;
    }
    gFolder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(gFolder);
    // As the program's start registers them.
    gnugettext::AddDomainForResourceString(gnugettext::ClassLibDomain);
    gnugettext::AddDomainForResourceString(gnugettext::UnitsDomain);
    for (const char *language : {"en", "de"}) {
        gLanguage = QString::fromLatin1(language);
        gnugettext::UseLanguage(gLanguage);
        ShootMessages();
        ShootInputs();
        if (!ShootShellDirDialog(gFolder, gLanguage))
            return 1;
    }
    printf("%d pictures in %s\n", gSaved, qPrintable(gFolder));
    return gSaved == 14 ? 0 : 1;
}
