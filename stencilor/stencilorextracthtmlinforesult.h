// What the off-screen extraction hands back to the template job.
#pragma once

#include "stencilor/stencilor_export.h"

#include <QMetaType>
#include <QString>

struct STENCILOR_EXPORT StencilorExtractHtmlInfoResult {
    void clear();

    QString bodyElement;
    QString headerElement;
    QString htmlElement;
    QString plainText;
    QString templateText;
};

Q_DECLARE_METATYPE(StencilorExtractHtmlInfoResult)
