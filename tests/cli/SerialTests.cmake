# Cases that measure how soon the program answers a signal: run alone, so
# that the other tests running beside them do not take the machine away.
set_tests_properties(
    CopyCommandTest.CtrlCActsAtOnceDuringOneLongReadOfASlowSource
    PROPERTIES RUN_SERIAL TRUE)
