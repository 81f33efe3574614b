// The position of a node in a MIME tree: 1-based positions from the top-level node down.
#pragma once

#include "zuvomime/zuvomime_export.h"

#include <QList>
#include <QMetaType>
#include <QSharedDataPointer>
#include <QString>

namespace ZuvoMime
{
class ContentIndexPrivate;

class ZUVOMIME_EXPORT ContentIndex
{
public:
    // The invalid (empty) index; it addresses the top-level node itself.
    ContentIndex();
    // "2.1": a piece that is not a positive number makes the index invalid.
    explicit ContentIndex(const QString &index);
    ContentIndex(const ContentIndex &other);
    ContentIndex &operator=(const ContentIndex &other);
    ~ContentIndex();

    // At least one step and every step positive.
    bool isValid() const;
    // Removes the first step (the outermost position) and returns it; 0 when empty.
    unsigned int pop();
    // Inserts a step in front (a new outermost position).
    void push(unsigned int index);
    // Removes the last step (the innermost position) and returns it; 0 when empty.
    unsigned int up();
    // The steps from the outermost position in.
    QList<unsigned int> steps() const;
    qsizetype size() const;
    // "2.1"; "" for the empty index.
    QString toString() const;

    bool operator==(const ContentIndex &index) const;
    bool operator!=(const ContentIndex &index) const { return !(*this == index); }

private:
    QSharedDataPointer<ContentIndexPrivate> d;
};

ZUVOMIME_EXPORT size_t qHash(const ContentIndex &index, size_t seed = 0);
}

Q_DECLARE_METATYPE(ZuvoMime::ContentIndex)
