# Cases that measure how long the window is blocked: run alone, so that the
# other tests running beside them do not take the machine away.
set_tests_properties(
    ShellDirDialogTest.AFolderOf100000EntriesLoadsWithoutBlockingTheWindow
    ShellDirDialogTest.AMountThatNeverAnswersDoesNotBlockTheWindow
    PROPERTIES RUN_SERIAL TRUE)
