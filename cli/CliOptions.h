#pragma once
// The command line of tessary-copy.

#include "engine/CopyOptions.h"

#include <QString>
#include <QStringList>

struct TCliRequest {
    enum Action { Run, ShowHelp, ShowVersion, UsageError } What = Run;
    QString Error; // for UsageError: what is wrong
    TCopyOptionValues Options;
    bool AssumeYes = false; // answer the question before deleting sources with Yes
    QString Language;       // --lang; empty: the language file, then the system's
    bool Quiet = false;     // standard output gets only problems and the final status
    bool Undo = false;      // take back a run instead of copying
    int UndoNumber = 0;     // --undo=N: the Nth run of --runs (1 the newest); 0: by UndoRecord
    QString UndoRecord;     // the record of the run to take back; empty: the last run
    bool ListRuns = false;  // --runs: list the kept runs instead of copying
    QString LogFile;        // --log-file: every log line to this file as well
    bool Debug = false;     // --debug: the way each copy's bytes went, on standard error
};

// Arguments without the program name.
TCliRequest ParseCommandLine(const QStringList &args);

QString UsageText();
// The manual page in roff, made from the same table as the help; CatalogFolder
// is where the message catalogs are installed.
QString ManualPage(const QString &version,
                   const QString &catalogFolder = QStringLiteral("/usr/share/locale"));
// A bash completion script for the options and their words.
QString BashCompletion();
