#pragma once
// A copy run on a temporary tree: the source folder src, the target dst
// (not yet made), the trash in data/, and a recording log.

#include "RecordingLog.h"
#include "TempTree.h"
#include "engine/CopyRun.h"

#include <QFile>
#include <gtest/gtest.h>

class TRunTest : public testing::Test
{
protected:
    TRunTest()
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(Tree.Path(QStringLiteral("data"))));
        Src = Tree.MakeFolder(QStringLiteral("src"));
        Dst = Tree.Path(QStringLiteral("dst"));
        Options.Source = Src;
        Options.Target = Dst;
    }
    ~TRunTest() override { qunsetenv("XDG_DATA_HOME"); }

    QStringList Trashed() const
    {
        return TempTree::Names(Tree.Path(QStringLiteral("data/Trash/files")));
    }

    TempTree Tree;
    QString Src, Dst;
    TCopyOptionValues Options;
    TRecordingLog Log;
    const TCopyOptionValues &View = Options;
    TCopyRun Run{View, Log};
};
