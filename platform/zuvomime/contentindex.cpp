/*
 * Stores a node's position as a list of steps, outermost first, behind a pointer that copies share
 * until one of them is changed. Text such as "2.1" is split into steps 2 and 1; pop() and push()
 * work at the outer end of the list, up() at the inner end. Equality and hashing both look at the
 * steps and nothing else, so equal indexes hash alike.
 */
#include "contentindex.h"

#include <QHashFunctions>
#include <QStringList>

namespace ZuvoMime
{
class ContentIndexPrivate : public QSharedData
{
public:
    QList<unsigned int> steps;
    // Set when the text constructor meets a bad piece; toString() then returns a null string
    // instead of "0".
    bool invalidPiece = false;
};

ContentIndex::ContentIndex()
    : d(new ContentIndexPrivate)
{ }

ContentIndex::ContentIndex(const QString &index)
    : d(new ContentIndexPrivate)
{
    // Without this return, split() would yield one empty piece and the empty index would become
    // the invalid step 0.
    if (index.isEmpty()) {
        return;
    }
    const QStringList pieces = index.split(QLatin1Char('.'));
    for (const QString &piece : pieces) {
        bool ok = false;
        const uint n = piece.toUInt(&ok);
        if (!ok || n == 0) {
            // Kept as a single step 0: it addresses no node at all (unlike the empty index).
            d->steps = { 0 };
            d->invalidPiece = true;
            return;
        }
        d->steps.append(n);
    }
}

// Defaulted here rather than in the header because QSharedDataPointer needs the complete
// ContentIndexPrivate to copy or delete it.
ContentIndex::ContentIndex(const ContentIndex &other) = default;
ContentIndex &ContentIndex::operator=(const ContentIndex &other) = default;
ContentIndex::~ContentIndex() = default;

bool ContentIndex::isValid() const
{
    return !d->steps.isEmpty() && !d->steps.contains(0u);
}

unsigned int ContentIndex::pop()
{
    if (d->steps.isEmpty()) {
        return 0;
    }
    return d->steps.takeFirst();
}

void ContentIndex::push(unsigned int index)
{
    d->steps.prepend(index);
}

unsigned int ContentIndex::up()
{
    if (d->steps.isEmpty()) {
        return 0;
    }
    return d->steps.takeLast();
}

QList<unsigned int> ContentIndex::steps() const
{
    return d->steps;
}

qsizetype ContentIndex::size() const
{
    return d->steps.size();
}

QString ContentIndex::toString() const
{
    if (d->invalidPiece) {
        return QString();
    }
    QStringList parts;
    parts.reserve(d->steps.size());
    for (unsigned int s : std::as_const(d->steps)) {
        parts.append(QString::number(s));
    }
    return parts.join(QLatin1Char('.'));
}

bool ContentIndex::operator==(const ContentIndex &index) const
{
    return d->steps == index.d->steps;
}

size_t qHash(const ContentIndex &index, size_t seed)
{
    const QList<unsigned int> steps = index.steps();
    return qHashRange(steps.cbegin(), steps.cend(), seed);
}
}
