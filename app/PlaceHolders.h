#pragma once
// Placeholders such as "%appdata%" in paths the user gives.

#include <QString>

enum class TProgramFilesKind { Plain, Plain64, X86, Common64, Common32 };

QString ExpandPlaceholders(const QString &text);
QString GetProgramFilesFolder(TProgramFilesKind kind);
