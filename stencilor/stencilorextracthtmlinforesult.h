// What the off-screen extraction hands back to the template job.
#pragma once

#include "stencilor/stencilor_export.h"

#include <QMetaType>
#include <QString>

struct STENCILOR_EXPORT StencilorExtractHtmlInfoResult
{
    void clear();

    QString bodyElement;
    QString headerElement;
    QString htmlElement;
    QString plainText;
    QString templateText;
    // A page that was given something to read and did not load it: what was read is missing,
    // and a quote built without it would silently lose the original's text.
    bool loadFailed = false;
};

Q_DECLARE_METATYPE(StencilorExtractHtmlInfoResult)
