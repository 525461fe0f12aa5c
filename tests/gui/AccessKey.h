#pragma once
// The access letter of a caption ("&Start" gives s), or 0 when it has none;
// "&&" is a plain ampersand.

#include <QChar>
#include <QString>

inline QChar AccessKey(const QString &caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] == u'&') {
            if (caption[i + 1] != u'&')
                return caption[i + 1].toCaseFolded();
            ++i;
        }
    }
    return QChar();
}
