#pragma once
// The main window of the desktop program: every option of a copy run, the
// log list and the status line. It reads its settings file when it is
// created and writes it when it is destroyed, keeps the histories of source
// folders, filters and target folders. A run is a job on a worker thread:
// the window hands it a snapshot of the options, shows what it reports and
// answers its questions; it never waits for it.

#include "engine/CopyJob.h"
#include "engine/CopyOptions.h"
#include "timeslot/TimePeriod.h"

#include <QMainWindow>

class QLabel;
class QLineEdit;
class QListView;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolButton;
class TDuplicatesPage;
class TIniFile;
class THistoryCombo;
class TLogListModel;
class TOptionsPage;
class TOverwriteBox;
class TPopupWatch;
class TSelectFromListDialog;
class TShellDirDialog;
class TTimePage;
class TTimeSlotDialog;

// The dialogs the window's buttons open, created once after the window.
struct TMainDialogs {
    TSelectFromListDialog *List = nullptr;
    TShellDirDialog *Picker = nullptr;
    TTimeSlotDialog *TimeSlot = nullptr;
};

// How many entries each combo box lists and its history keeps.
inline constexpr int HistoryDropDownCount = 15;
// The filter of every file: an empty filter field, and the first start.
inline constexpr const char *AllFilesFilter = "*.*";

class TMainForm : public QMainWindow, public TJobQuestions
{
    Q_OBJECT

public:
    explicit TMainForm(QWidget *parent = nullptr);
    // Writes the settings file.
    ~TMainForm() override;

    void SetDialogs(const TMainDialogs &dialogs) { FDialogs = dialogs; }
    // Tells of a settings or language file that is there but was not read
    // (Error as TIniFile::ReadError gives it): on standard error and in the
    // log list. False when there is nothing to tell (UnreadFileNotice).
    bool ReportUnreadFile(const QString &fileName, int error);

    // True while a run goes on, also after a stop was asked until it ends.
    bool Running() const { return FJob.Running(); }
    const QString &SettingsFile() const { return IniName; }
    // The text of the about box.
    QString AboutText() const;
    // Every line of the log list, for the tests (the window shows them).
    QStringList LogLines() const;

    // The options as the controls show them; a run takes a snapshot of them at its start.
    QString SourceFolder() const;
    QString Filter() const;
    QString TargetFolder() const;
    bool Recurse() const;
    TDuplicatePolicy DuplicatePolicy() const;
    TOverwriteMode OverwriteMode() const;
    int64_t Tolerance() const;
    bool IgnoreDst() const;
    bool SyncTarget() const;
    bool DeleteSource() const;
    TTimePeriod TimeSlot() const;
    TCopyOptionValues RunOptions(bool preview) const;

    // A line for the log list, shown with the next FlushView.
    void AppendLine(const QString &line);
    // Shows what waits: log lines, the status text and the progress.
    void FlushView();

    // What the run asks, on the window's thread while the run waits.
    bool ConfirmDeleteSource(const QString &question) override;
    bool ConfirmDeleteAll(const QString &question) override;
    void ShowCopyError(const QString &message) override;
    void ShowStartError(const QString &message) override;
    void ReportSyncHeld(const QString &) override {}
    bool ConfirmUndo(const QString &question) override;
    void ShowInformation(const QString &message) override;

    // The log's lines, names as their bytes, into the file Path (mode 0600); false when
    // it could not be written.
    bool SaveLog(const QString &path) const;

protected:
    void showEvent(QShowEvent *event) override;
    // During a run the window stays until the run has stopped.
    void closeEvent(QCloseEvent *event) override;
    // A folder dropped on the source or target field.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // TessaryMainLayout.cpp
    void BuildControls();
    QWidget *BuildFolderRows();
    QWidget *BuildOptionPages();
    QWidget *BuildButtonRow();
    void ConnectHandlers();
    void SetTabOrder();

    // TessaryMainSettings.cpp
    void FormCreate();
    void FormDestroy();
    void ReadConfig(const TIniFile &ini);
    void WriteConfig(TIniFile &ini);

    void FormShow();
    void rgOverwriteClick();
    void btSourceClick();
    void btTargetClick();
    void btFilterClick();
    void btTimeSlotClick();
    void HistoryCloseUp(THistoryCombo *combo);
    void btnInfoClick();
    void btnQuitClick();
    void EscapePressed();
    // Puts the combo box's text at the top of its history.
    void RememberText(THistoryCombo *combo);
    void btCopyClick();
    void btPreviewClick();
    // TessaryMainUndo.cpp
    void btUndoClick();
    // Lists the kept runs to choose the one to take back.
    void UndoChosenRun();
    // Takes back the run of Record (empty: the last run) as the job does,
    // after its question.
    void StartUndo(const QString &record);
    // TessaryMainLog.cpp
    void SetUpLogActions();
    void CopySelectedLines() const;
    void SaveLogAs();
    void RunOnce(bool preview);
    bool ToleranceInRange();
    void JobReported(const TJobReport &report);
    void JobFinished();
    void SetRunningCaption(bool running);
    // Runs Dialog with the window answering for the run; a close meanwhile answers No.
    template <class F> auto AskForRun(F dialog);
    void ShowTimeSlot();
    void DropFolder(THistoryCombo *combo, const QString &folder);
    bool ChooseFolder(const char *title, QString &folder);

    QString ProgVersName;
    QString ProgVersDate;
    QString ProgVers;
    QString AppPath;
    QString UserPath;
    QString IniName;
    int FToldIniError = 0; // told at the start: not told again when the file is not written
    TTimePeriod TmPeriod;

    TCopyJob FJob;
    bool FCloseAfterRun = false;
    bool FAsking = false;       // a question of the run is open
    bool FAllFilesNote = false; // the run took an empty filter as every file: say so first
    TPopupWatch *FPopups = nullptr;
    bool FShown = false;
    TMainDialogs FDialogs;
    QString FPendingStatus;
    TProgressState FPendingProgress;

    QLabel *lbSource;
    THistoryCombo *edSource;
    QToolButton *btSource;
    QLabel *lbFilter;
    THistoryCombo *edFilter;
    QToolButton *btFilter;
    QLabel *lbTimeSlot;
    QLineEdit *edTimeSlot;
    QToolButton *btTimeSlot;
    QLabel *lbTarget;
    THistoryCombo *edDest;
    QToolButton *btTarget;
    TOverwriteBox *rgOverwrite;
    QTabWidget *pcOptions;
    TOptionsPage *tsOptions;
    TDuplicatesPage *tsDuplicates;
    TTimePage *tsTime;
    QPushButton *btInfo;
    QPushButton *btCopy;
    QPushButton *btPreview;
    QPushButton *btUndo;
    QPushButton *btnQuit;
    QLabel *lbLog;
    QListView *lbFiles;
    TLogListModel *FLogModel;
    QLabel *FStatusText;
    QLabel *FProgressText;
    QProgressBar *FProgress;
};
