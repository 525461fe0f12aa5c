/*
 * Holds the messages of a copy run as untranslated format strings, and the marks that begin the
 * lines of its log. The English text is also the key under which a translation is found, so
 * changing even a space or a line break here loses the translation until the catalogues follow.
 * Number, type and order of the placeholders are binding for the code that fills them in. Being
 * inline, the constants may be included in several sources without clashing definitions.
 */
#pragma once
// The texts of a copy run, translated in the "default" domain where they are used.

#include "platform/Translation.h"

namespace RunTexts
{
inline constexpr const char *Start = N_("Start");
inline constexpr const char *Stop = N_("Stop");
inline constexpr const char *ConfirmDeleteLine1 =
    N_("You selected the option \"Delete source files after successful copy\"!");
inline constexpr const char *ConfirmDeleteLine2 = N_("Do you really want to start copying files?");
inline constexpr const char *ConfirmDeleteToTrash =
    N_("Each copied source file is moved to the trash.");
inline constexpr const char *NoSourceFolder = N_("No source folder given");
inline constexpr const char *NoTargetFolder = N_("No target folder given");
// The first value stands behind the colon, the second on a line of its own. CannotCreateTarget and
// CannotWriteTarget have the same shape.
inline constexpr const char *SourceNotFound = N_("Source folder not found: %s\r\n%s");
inline constexpr const char *SameFolders = N_("Source and target folder are the same");
inline constexpr const char *CannotCreateTarget = N_("Cannot create target folder: %s\r\n%s");
inline constexpr const char *CannotWriteTarget = N_("Cannot write to target folder: %s\r\n%s");
// Without a placeholder: the space at the end sets off what is put behind it, so a translation has
// to end in one too.
inline constexpr const char *Scanning = N_("Scanning: ");
inline constexpr const char *CannotReadFolder = N_("Cannot read folder");
inline constexpr const char *CopyFiles = N_("Copy files:");
inline constexpr const char *Copying = N_("Copying: ");
inline constexpr const char *Skipped = N_("Skipped: ");
// The skipped file comes first, then the one it equals; both are strings, so a swap would go
// unnoticed.
inline constexpr const char *SkippedIdentical = N_("Skipped: %s, identical to %s");
inline constexpr const char *GroupMeetsAnotherFile =
    N_("Skipped: %s (the target holds another file named %s)");
inline constexpr const char *CompanionNotCopied =
    N_("Skipped: %s (its companion %s was not copied)");
// In lower case and without a full stop, to fit into another sentence: "1 file not copied: a newer
// file of the same name was kept".
inline constexpr const char *NewerKept = N_("a newer file of the same name was kept");
inline constexpr const char *OlderKept = N_("an older file of the same name was kept");
inline constexpr const char *OneFileLeftOut = N_("1 file not copied: %s");
// Takes the number before the reason, while the text for one file takes the reason alone.
inline constexpr const char *FilesLeftOut = N_("%u files not copied: %s");
inline constexpr const char *PreviewLeftOut = N_("Not copied: %s (%s: %s)");
inline constexpr const char *ErrorCopyingFile = N_("Error copying file: ");
// Eight hexadecimal digits, filled up with zeros: 13 gives "0x0000000d". The leading " - " joins
// it to a text before it.
inline constexpr const char *ErrorCode = N_(" - Error (0x%.8x)");
inline constexpr const char *Source = N_("Source: ");
inline constexpr const char *NoFiles = N_("No files");
inline constexpr const char *Synchronizing = N_("Synchronizing");
inline constexpr const char *DeleteFiles = N_("Delete files:");
inline constexpr const char *SyncSkipped =
    N_("Synchronization skipped: not every source folder could be read");
inline constexpr const char *RemovedLeftover = N_("Removed leftover temporary file: %s");
inline constexpr const char *SourceFileDeleted = N_("Source file moved to the trash: ");
inline constexpr const char *SourceOutsideNotDeleted =
    N_("Source file not deleted (outside the source folder)");
inline constexpr const char *ErrorDeletingSource = N_("Error deleting source file (0x%.8x)");
inline constexpr const char *SourceChangedNotDeleted =
    N_("Source file not deleted (changed while it was copied)");
inline constexpr const char *SourceFolderMovedNotDeleted =
    N_("Source file not deleted (the source folder was moved during the run)");
inline constexpr const char *NoTrashOnDevice = N_("no trash can be used on that device");
inline constexpr const char *TargetFolderLost =
    N_("The target folder was moved or removed during the run: %s");
// Takes three numbers, as StatusWithFailed does, but the second means deleted here and failed
// there; choosing the wrong text gives a wrong report without an error.
inline constexpr const char *StatusWithDeleted = N_("Status: %u copied, %u deleted, %u skipped");
inline constexpr const char *StatusCopiedSkipped = N_("Status: %u copied, %u skipped");
inline constexpr const char *StatusWithFailed = N_("Status: %u copied, %u failed, %u skipped");
// Failed comes before deleted, and skipped stays last.
inline constexpr const char *StatusWithFailedDeleted =
    N_("Status: %u copied, %u failed, %u deleted, %u skipped");
inline constexpr const char *StoppedByUser = N_("Stopped by the user");
// The four texts for a stopped run take the same numbers in the same order as their Status
// counterparts, so a change to one set belongs in the other.
inline constexpr const char *StoppedWithDeleted = N_("Stopped: %u copied, %u deleted, %u skipped");
inline constexpr const char *StoppedCopiedSkipped = N_("Stopped: %u copied, %u skipped");
inline constexpr const char *StoppedWithFailed = N_("Stopped: %u copied, %u failed, %u skipped");
inline constexpr const char *StoppedWithFailedDeleted =
    N_("Stopped: %u copied, %u failed, %u deleted, %u skipped");
inline constexpr const char *PreviewWithDeleted =
    N_("Preview: %u to copy, %u to delete, %u skipped");
inline constexpr const char *PreviewCopiedSkipped = N_("Preview: %u to copy, %u skipped");
// The compiler joins the pieces into one string, so the space at the end of the first is needed
// between the words.
inline constexpr const char *NoPermissionBits =
    N_("The target's file system (%s) keeps no permission bits: the copies have the ones it gives "
       "every file");
inline constexpr const char *TimeNotKept =
    N_("The target's file system (%s) did not keep the modification time of %s");
// Begins with a colon because it continues a text instead of standing alone.
inline constexpr const char *TooLargeForTarget =
    N_(": too large for the target's file system (%s: at most %s)");
inline constexpr const char *PreviewCreatesTarget = N_("The target folder would be created: %s");
// Takes the same single number as ConfirmDeleteAllToTrash; the two differ in whether the files can
// be had back, so they must not be exchanged.
inline constexpr const char *ConfirmDeleteAll =
    N_("The synchronization would delete all %u matching files in the target folder for good "
       "(they do not go to the trash). Delete them?");
inline constexpr const char *ConfirmDeleteAllToTrash =
    N_("The synchronization would move all %u matching files in the target folder to the trash. "
       "Move them?");
inline constexpr const char *RecordIncomplete =
    N_("The record of this run is incomplete: it cannot be taken back in full");
inline constexpr const char *SyncNotConfirmed = N_("Synchronization skipped: not confirmed");
// The number of files comes first, then the limit: with 500 and 100 it reads "it would delete 500
// files, more than the limit of 100".
inline constexpr const char *TooManyDeletions =
    N_("Synchronization skipped: it would delete %u files, more than the limit of %u");
} // namespace RunTexts

// Fixed prefixes of the log lines; they are not translated.
namespace LogPrefix
{
// As wide as the mark of a failure, so the texts behind both line up.
inline const QString Done = QStringLiteral("  ");
inline const QString Failed = QStringLiteral("* ");
// Indented, so that an asterisk in the first column is left to failures and their details.
inline const QString Skipped = QStringLiteral("  * ");
// Two columns wider than Failed, which sets the detail in below the line it belongs to.
inline const QString FailedDetail = QStringLiteral("*   ");
} // namespace LogPrefix
