#pragma once
// The folder tree of the folder picker: the folders below one root folder,
// which is the tree's single top node, read in the background by a
// QFileSystemModel so that a large or slow folder never blocks the window.

#include <QFileIconProvider>
#include <QHash>
#include <QMutex>
#include <QPersistentModelIndex>
#include <QString>
#include <QTimer>
#include <QTreeView>

class QFileSystemModel;
class TRootFilter;

// Icons and type names by kind and name extension alone: Qt's own provider
// opens every file to guess its type, which stalls the window on a folder of
// many thousand files.
class TPlainIconProvider : public QFileIconProvider
{
public:
    QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
    QIcon icon(const QFileInfo &info) const override;
    QString type(const QFileInfo &info) const override;

private:
    mutable QMutex FLock;
    mutable QHash<QString, QString> FTypes; // by lower-case extension
};

// The one provider of the picker's models; it lives as long as the program.
QFileIconProvider *PlainIconProvider();

class TShellTreeView : public QTreeView
{
    Q_OBJECT

public:
    explicit TShellTreeView(QWidget *parent = nullptr);

    // Shows Folder and everything below it; the selection goes to Folder.
    void SetRootFolder(const QString &folder);
    QString RootFolder() const { return FRootFolder; }

    // Selects Path, expanding the tree down to it; false when Path is no
    // folder below the root. A folder the model has not taken in yet is
    // selected once it has. Until the user moves on, the selection is
    // scrolled into view again whenever the model has read more folders.
    bool SetPath(const QString &path);
    // The same, and the folder is expanded by one level once selected.
    bool ShowPath(const QString &path);
    // Expands the selected node by one level (read in the background).
    void ExpandSelected();
    // The folder of the selected node (or of the one about to be selected);
    // empty without one.
    QString Path() const;

    bool HasSelection() const { return currentIndex().isValid(); }
    bool SelectedIsTop() const;
    bool SelectedIsLink() const;
    bool SelectedIsDir() const;
    void MakeSelectionVisible();

    // Reads the children of Folder again.
    void RefreshFolder(const QString &folder);
    void SetShowHidden(bool show);

    QFileSystemModel *FileModel() const { return FModel; }

signals:
    // The selected node changed, or the folder Path() gives: the user or
    // SetPath moved the selection, or the model moved it while it read.
    void PathChanged();

protected:
    // The user takes over: the selection no longer follows the model.
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QModelIndex ViewIndex(const QString &path) const;
    QString PathOf(const QModelIndex &viewIndex) const;
    void DirectoryLoaded(const QString &folder);
    void RevealPending();
    bool SelectPending();
    void AnnouncePath();
    // A sort of the model's rows moves the selection without a word.
    void AnnounceSilentMove();

    QFileSystemModel *FModel;
    TRootFilter *FFilter;
    QString FRootFolder;
    QString FPendingPath;        // selected by SetPath, waiting for its folders to be read
    bool FSelectPending = false; // the pending path is not selected yet
    bool FExpandPending = false; // and is to be expanded then
    QTimer FReveal;              // scrolls to the pending path once the model has settled
    QString FAnnouncedPath;      // the path of the last PathChanged
};
