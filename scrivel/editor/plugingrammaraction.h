// One correction a grammar plug-in proposes for a range of the composer's text.
#pragma once

#include "scrivel/scrivel_export.h"

#include <QDebug>
#include <QMetaType>
#include <QStringList>

namespace Scrivel
{
class SCRIVEL_EXPORT PluginGrammarAction
{
public:
    [[nodiscard]] QStringList suggestions() const;
    void setSuggestions(const QStringList &suggestions);
    [[nodiscard]] QStringList infoUrls() const;
    void setInfoUrls(const QStringList &urls);
    [[nodiscard]] QString replacement() const;
    void setReplacement(const QString &replacement);
    // -1 until set.
    [[nodiscard]] int start() const;
    void setStart(int start);
    [[nodiscard]] int length() const;
    void setLength(int length);
    // The text block of the editor's document that holds the range.
    [[nodiscard]] int blockId() const;
    void setBlockId(int id);

private:
    QStringList mSuggestions;
    QStringList mInfoUrls;
    QString mReplacement;
    int mStart = -1;
    int mLength = -1;
    int mBlockId = -1;
};
}

SCRIVEL_EXPORT QDebug operator<<(QDebug d, const Scrivel::PluginGrammarAction &action);
Q_DECLARE_METATYPE(Scrivel::PluginGrammarAction)
