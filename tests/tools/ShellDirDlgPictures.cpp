// Pictures of the folder picker, with and without its file list, at 9 and 11
// points, on a small folder tree made for them.

#include "dialogs/ShellDirDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace
{

// A user's folders with a few photos in the chosen one.
QString MakeSampleTree(const QTemporaryDir &dir)
{
    const QString home = dir.path() + QStringLiteral("/home/anna");
    for (const char *folder : {"Desktop", "Documents/Letters", "Music", "Pictures/2023",
                               "Pictures/2024/Holiday", "Pictures/2024/Garden", "Videos"})
        QDir().mkpath(home + u'/' + QString::fromLatin1(folder));
    QString chosen = home + QStringLiteral("/Pictures/2024");
    for (const char *file : {"IMG_0001.jpg", "IMG_0002.jpg", "IMG_0003.jpg", "Panorama.png",
                             "Notes on the trip.txt"}) {
        QFile photo(chosen + u'/' + QString::fromLatin1(file));
        if (photo.open(QIODevice::WriteOnly))
            photo.write(QByteArray(2048, 'x'));
    }
    return chosen;
}

// Photographs the picker once it has read its folders, then closes it.
bool ShootOne(const QString &file, const QString &start, bool withFiles)
{
    TShellDirDialog dialog;
    dialog.findChild<QCheckBox *>(QStringLiteral("cbxFiles"))->setChecked(withFiles);
    bool saved = false;
    QTimer::singleShot(800, &dialog, [&] {
        saved = dialog.grab().save(file);
        if (!saved)
            fprintf(stderr, "cannot save %s\n", qPrintable(file));
        dialog.reject();
    });
    QString dir = start;
    dialog.Execute(QStringLiteral("Select directory"), false, true, false, {}, dir);
    return saved;
}

} // namespace

// Saves folder-<language>.png and folder-files-<language>.png in Folder, in
// the application's font; true when both were saved.
bool ShootShellDirDialog(const QString &folder, const QString &language)
{
    QTemporaryDir dir;
    const QString start = MakeSampleTree(dir);
    const QString suffix = u'-' + language + QStringLiteral(".png");
    const bool tree = ShootOne(folder + QStringLiteral("/folder") + suffix, start, false);
    const bool files = ShootOne(folder + QStringLiteral("/folder-files") + suffix, start, true);
    return tree && files;
}
