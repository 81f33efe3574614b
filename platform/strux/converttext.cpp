/*
 * Strips accents by splitting letters from their marks and copying everything but the non-spacing
 * marks.
 */
#include "converttext.h"

QString Strux::ConvertText::normalize(const QString &text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString result;
    result.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing) {
            result.append(c);
        }
    }
    return result;
}
