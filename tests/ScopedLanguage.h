#pragma once
// The language of the texts for one test; English again afterwards.

#include "platform/Translation.h"

#include <QString>

class ScopedLanguage
{
public:
    explicit ScopedLanguage(const QString &code) { gnugettext::UseLanguage(code); }
    ~ScopedLanguage() { gnugettext::UseLanguage(QStringLiteral("en")); }
    ScopedLanguage(const ScopedLanguage &) = delete;
    ScopedLanguage &operator=(const ScopedLanguage &) = delete;
};
