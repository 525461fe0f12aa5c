#pragma once
// The folder picker: a folder tree below one of five roots (the home folder,
// desktop, documents, the whole computer, the network mounts), an optional file list
// beside it, a path field whose drop-down list holds the folders chosen
// while the program runs, and actions to go up, create and delete folders.
// Created once and reused; it keeps its root, path, size, "Show files" state
// and history between calls. The file system is read in the background, so
// neither a huge folder nor a network mount that does not answer blocks it.

#include <QDialog>
#include <QString>

class QAbstractButton;
class QButtonGroup;
class QCompleter;
class QCheckBox;
class QFileSystemModel;
class QLabel;
class QMenu;
class QPushButton;
class QSplitter;
class QToolButton;
class QTreeView;
class THistoryCombo;
class TFileListFilter;
class TShellTreeView;

// The roots of the tree, as the root buttons set them.
enum TRootFolder { rfHome, rfDesktop, rfPersonal, rfMyComputer, rfNetwork };

// The folder a root stands for: the home folder, the desktop and documents
// folders (the home folder when one is missing; their buttons are hidden
// then), "/", and the network mounts folder.
QString RootFolderPath(TRootFolder root);

class TShellDirDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TShellDirDialog(QWidget *parent = nullptr);

    // Shows the dialog modally at Dir; an empty Dir opens HomeDir, else the
    // home folder as the tree's root, and a missing one the documents folder
    // (the home folder without one). Hidden shows hidden objects, FileView
    // offers "Show files", ZipAsFiles has no effect on Linux (archives are
    // files), HomeDir is the folder of the home button (empty hides it). True
    // when closed with OK; Dir then holds the path field's text with a
    // trailing delimiter (empty stays empty), else it is unchanged.
    bool Execute(const QString &title, bool hidden, bool fileView, bool zipAsFiles,
                 const QString &homeDir, QString &dir);

protected:
    // The window sees the keys of its controls first: F5 and Enter.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void CreateRootPanel();
    void CreateBottomPanel();
    void CreateFileList();
    void CreateFolderCompleter();
    void CreatePopupMenu();
    void ConnectHandlers();
    QToolButton *RootButton(TRootFolder root) const;

    void ShowDirectory(const QString &folder);
    void ShowFileView(bool show);
    void SetRoot(TRootFolder root, const QString &folder = {});
    void PressRootButton(TRootFolder root);
    void ShowExistingRoots();
    void SetPathField(const QString &text);
    QString PathField() const;
    bool PathFieldIsFolder() const;
    void BindFileList(const QString &folder);
    void ShowListedFolder();
    void RememberPanelWidths();
    void ApplyColumnWidths();
    void RefreshSelected();

    // Handlers (ShellDirDlgActions.cpp).
    void ShellTreeViewChange();
    void cbxSelectedDirChange();
    void ReadFolderForCompletion();
    void cbxSelectedDirCloseUp();
    void cbxFilesClick(bool checked);
    void btbOKClick();
    void spbHomeClick();
    void spbUpClick();
    void spbNewClick();
    void DeleteFolderClick();
    void PopupMenuPopup(const QPoint &pos);
    void AddDirToHistory(const QString &dir);

    QString FDefaultDir;
    QString FCompletedFolder; // the folder the completer's model was last asked to read
    TRootFolder FRoot = rfMyComputer;
    bool FListBound = false;
    int FLeftWidth = 0;
    int FRightWidth = 0;

    QSplitter *Splitter;
    QWidget *PanelLeft;
    QWidget *panRoot;
    QButtonGroup *FRootGroup;
    QToolButton *spbHomeRoot;
    QToolButton *spbDesktop;
    QToolButton *spbMyFiles;
    QToolButton *spbComputer;
    QToolButton *spbNetwork;
    TShellTreeView *ShellTreeView;
    QWidget *Panel1;
    QLabel *lbDirectory;
    QCheckBox *cbxFiles;
    QToolButton *spbHome;
    QToolButton *spbUp;
    QToolButton *spbNew;
    THistoryCombo *cbxSelectedDir;
    QPushButton *btbOK;
    QPushButton *btbCancel;
    QWidget *PanelRight;
    QTreeView *ShellListView;
    QFileSystemModel *FListModel;
    TFileListFilter *FListFilter; // between the model and the list
    QCompleter *FFolderCompleter;
    QMenu *PopupMenu;
};
