#include "dialogs/ShellDirDlgTree.h"

#include "platform/FileSystem.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QMimeDatabase>
#include <QScrollBar>
#include <QSortFilterProxyModel>

// Hides the siblings of the root folder, so that it is the one top node.
class TRootFilter : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void SetTop(const QModelIndex &top)
    {
        FTop = top;
        FTopParent = top.parent();
        invalidateFilter();
    }
    QModelIndex TopParent() const { return FTopParent; }

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override
    {
        if (parent != FTopParent)
            return true;
        return sourceModel()->index(row, 0, parent) == FTop;
    }

private:
    QPersistentModelIndex FTop;
    QPersistentModelIndex FTopParent;
};

namespace
{

QString CleanFolder(const QString &path)
{
    return QDir::cleanPath(path);
}

bool IsBelowOrSame(const QString &path, const QString &folder)
{
    if (folder == u"/")
        return path.startsWith(PathDelim);
    return path == folder || (path.startsWith(folder) && path.at(folder.size()) == PathDelim);
}

} // namespace

QIcon TPlainIconProvider::icon(const QFileInfo &info) const
{
    return icon(info.isDir() ? Folder : File);
}

QString TPlainIconProvider::type(const QFileInfo &info) const
{
    const QString suffix = info.isDir() ? QStringLiteral("/") : info.suffix().toLower();
    const QMutexLocker guard(&FLock);
    auto found = FTypes.constFind(suffix);
    if (found != FTypes.constEnd())
        return *found;
    const QMimeDatabase mime;
    const QString comment =
        info.isDir()
            ? mime.mimeTypeForName(QStringLiteral("inode/directory")).comment()
            : mime.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension).comment();
    return *FTypes.insert(suffix, comment);
}

QFileIconProvider *PlainIconProvider()
{
    static TPlainIconProvider provider;
    return &provider;
}

TShellTreeView::TShellTreeView(QWidget *parent)
    : QTreeView(parent), FModel(new QFileSystemModel(this)), FFilter(new TRootFilter(this))
{
    FModel->setIconProvider(PlainIconProvider());
    FModel->setReadOnly(true);
    FModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    FFilter->setSourceModel(FModel);
    FFilter->setDynamicSortFilter(false);
    setModel(FFilter);
    for (int column = 1; column < FModel->columnCount(); ++column)
        hideColumn(column);
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setContextMenuPolicy(Qt::CustomContextMenu);
    header()->setStretchLastSection(true);
    // Rows that come in or are sorted above the selection push it away.
    FReveal.setSingleShot(true);
    FReveal.setInterval(20);
    connect(&FReveal, &QTimer::timeout, this, &TShellTreeView::RevealPending);
    connect(FModel, &QFileSystemModel::directoryLoaded, this, &TShellTreeView::DirectoryLoaded);
    connect(FFilter, &QAbstractItemModel::rowsInserted, this, [this] {
        if (!FPendingPath.isEmpty())
            FReveal.start();
    });
    connect(FFilter, &QAbstractItemModel::layoutChanged, this, [this] {
        if (!FPendingPath.isEmpty())
            FReveal.start();
    });
    // The model's own re-reading can take the chosen node out for a moment.
    connect(FFilter, &QAbstractItemModel::rowsRemoved, this, [this] {
        if (!FPendingPath.isEmpty())
            FReveal.start();
    });
    connect(verticalScrollBar(), &QScrollBar::sliderPressed, this,
            [this] { FPendingPath.clear(); });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TShellTreeView::AnnouncePath);
    // A sort of the rows moves the selection without a word: the path is
    // looked at again once the model has settled.
    connect(FFilter, &QAbstractItemModel::layoutChanged, this, &TShellTreeView::AnnounceSilentMove,
            Qt::QueuedConnection);
}

QModelIndex TShellTreeView::ViewIndex(const QString &path) const
{
    return FFilter->mapFromSource(FModel->index(path));
}

QString TShellTreeView::PathOf(const QModelIndex &viewIndex) const
{
    return viewIndex.isValid() ? FModel->filePath(FFilter->mapToSource(viewIndex)) : QString();
}

void TShellTreeView::SetRootFolder(const QString &folder)
{
    FRootFolder = CleanFolder(folder);
    FPendingPath.clear();
    FSelectPending = false;
    FModel->setRootPath(FRootFolder);
    const QModelIndex top = FModel->index(FRootFolder);
    FFilter->SetTop(top);
    setRootIndex(FFilter->mapFromSource(top.parent()));
    setCurrentIndex(FFilter->mapFromSource(top));
}

bool TShellTreeView::SetPath(const QString &path)
{
    const QString clean = CleanFolder(path);
    if (clean.isEmpty() || !IsBelowOrSame(clean, FRootFolder))
        return false;
    // While the model reads a folder again it can hold a child it knew as
    // hidden for a moment; a folder that is there is selected once it is back.
    if (!FModel->index(clean).isValid() && !QFileInfo(clean).isDir())
        return false;
    FPendingPath = clean;
    FExpandPending = false;
    SelectPending();
    return true;
}

bool TShellTreeView::ShowPath(const QString &path)
{
    if (!SetPath(path))
        return false;
    FExpandPending = true;
    if (!FSelectPending)
        ExpandSelected();
    return true;
}

// A node the model has just made for a path reaches the tree only when the
// model announces it; until then the tree's row may stand for a neighbour.
bool TShellTreeView::SelectPending()
{
    const QModelIndex index = ViewIndex(FPendingPath);
    FSelectPending = !index.isValid() || PathOf(index) != FPendingPath;
    if (FSelectPending) {
        FReveal.start();
        return false;
    }
    setCurrentIndex(index);
    scrollTo(index);
    return true;
}

QString TShellTreeView::Path() const
{
    const bool lost = !currentIndex().isValid() && !FPendingPath.isEmpty();
    return FSelectPending || lost ? FPendingPath : PathOf(currentIndex());
}

bool TShellTreeView::SelectedIsTop() const
{
    return currentIndex().isValid() && currentIndex().parent() == rootIndex();
}

bool TShellTreeView::SelectedIsLink() const
{
    const QModelIndex index = currentIndex();
    return index.isValid() && FModel->fileInfo(FFilter->mapToSource(index)).isSymLink();
}

bool TShellTreeView::SelectedIsDir() const
{
    const QModelIndex index = currentIndex();
    return index.isValid() && FModel->isDir(FFilter->mapToSource(index));
}

void TShellTreeView::MakeSelectionVisible()
{
    if (currentIndex().isValid())
        scrollTo(currentIndex());
}

void TShellTreeView::ExpandSelected()
{
    if (currentIndex().isValid())
        expand(currentIndex());
}

// The model reads folders in the background; a folder on the way to the
// selection may come in after the selection was made and push it away.
void TShellTreeView::DirectoryLoaded(const QString &folder)
{
    if (!FPendingPath.isEmpty() && IsBelowOrSame(FPendingPath, folder))
        FReveal.start();
}

void TShellTreeView::RevealPending()
{
    if (FPendingPath.isEmpty())
        return;
    if (FSelectPending) {
        if (SelectPending() && FExpandPending)
            ExpandSelected();
        return;
    }
    // A sort of the model's rows can leave the current row on a neighbour;
    // the path, not the row, is what was chosen.
    if (PathOf(currentIndex()) != FPendingPath && !SelectPending())
        return;
    scrollTo(currentIndex(), PositionAtCenter);
    AnnounceSilentMove();
}

void TShellTreeView::AnnouncePath()
{
    FAnnouncedPath = Path();
    emit PathChanged();
}

void TShellTreeView::AnnounceSilentMove()
{
    if (Path() != FAnnouncedPath)
        AnnouncePath();
}

void TShellTreeView::mousePressEvent(QMouseEvent *event)
{
    FPendingPath.clear();
    QTreeView::mousePressEvent(event);
}

void TShellTreeView::wheelEvent(QWheelEvent *event)
{
    FPendingPath.clear();
    QTreeView::wheelEvent(event);
}

void TShellTreeView::keyPressEvent(QKeyEvent *event)
{
    FPendingPath.clear();
    QTreeView::keyPressEvent(event);
}

void TShellTreeView::RefreshFolder(const QString &folder)
{
    // The model reads a folder again once it has been given up as the root
    // path: switching the root away and back re-reads the root, and leaves
    // Folder marked for the fetch that reads it.
    const QString root = FModel->rootPath();
    const QString clean = CleanFolder(folder);
    const QString away = clean != root  ? clean
                         : root == u"/" ? QDir::homePath()
                                        : QStringLiteral("/");
    FModel->setRootPath(away);
    FModel->setRootPath(root);
    if (clean != root)
        FModel->fetchMore(FModel->index(clean));
}

void TShellTreeView::SetShowHidden(bool show)
{
    QDir::Filters filter = QDir::AllDirs | QDir::NoDotAndDotDot;
    if (show)
        filter |= QDir::Hidden | QDir::System;
    FModel->setFilter(filter);
}

#include "ShellDirDlgTree.moc"
