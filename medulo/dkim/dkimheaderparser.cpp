/*
 * Splits a raw header block into fields and turns them into headers with decoded names and values.
 * forEachField() walks the block and reports offsets only, using findValueEnd() to find where a
 * folded value stops; header() then copies one field and unfolds it if needed. parse() joins the
 * two and fills the list, from which headerType() later takes entries. Parser copies share their
 * data until one of them is changed.
 */
#include "dkimheaderparser.h"
#include "dkimheaderscan_p.h"

using namespace Medulo;

class Medulo::DKIMHeaderParserPrivate : public QSharedData
{
public:
    QByteArray head;
    QList<DKIMHeaderParser::Header> listHeaders;
    bool wasAlreadyParsed = false;
};

namespace
{
bool isWhitespace(char c)
{
    return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' ';
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Some gateways write a quoted-printable space or tab at the start of a continuation line.
bool isEncodedBlankAt(QByteArrayView data, qsizetype pos)
{
    // Three bytes are read from pos, so all of them must lie inside data.
    if (pos + 2 >= data.size()) {
        return false;
    }
    return data.at(pos) == '='
        && ((data.at(pos + 1) == '0' && data.at(pos + 2) == '9')
            || (data.at(pos + 1) == '2' && data.at(pos + 2) == '0'));
}

struct ValueBounds
{
    qsizetype start;
    qsizetype end;
    bool folded;
};

// Finds the end of the value that starts at v; the end is the offset of the closing line feed, or
// the block size when there is none. The start returned can lie beyond v, when the value begins on
// a continuation line.
ValueBounds findValueEnd(QByteArrayView head, qsizetype v)
{
    const qsizetype size = head.size();
    const qsizetype last = size - 1;
    if (v > last) {
        return { v, size, false };
    }
    // Nothing stands on the field's own line. Unless a blank and at least one more byte follow,
    // the value is empty; otherwise the line feed and blank are skipped. That fold is then outside
    // the value, so folded stays false for it.
    if (head.at(v) == '\n') {
        if (!(v + 1 < last) || !isBlank(head.at(v + 1))) {
            return { v, v, false };
        }
        v += 2;
        if (head.at(v) == '\n') {
            return { v, v, false };
        }
    }
    bool folded = false;
    qsizetype pos = v + 1;
    while (true) {
        const qsizetype lf = head.indexOf('\n', pos);
        if (lf < 0) {
            return { v, size, folded };
        }
        if (lf == last) {
            return { v, lf, folded };
        }
        // A line that begins with a blank, plain or encoded, continues the value, so the search
        // goes on to the next line feed.
        if (isBlank(head.at(lf + 1)) || isEncodedBlankAt(head, lf + 1)) {
            folded = true;
            pos = lf + 1;
            continue;
        }
        return { v, lf, folded };
    }
}

// Replaces each fold, meaning the line feed with the whitespace on both sides, by one space: "a
// \r\n\t b" becomes "a b". A fold at the end of the value is dropped without a space.
QByteArray unfold(const QByteArray &value)
{
    QByteArray out;
    out.reserve(value.size());
    const qsizetype size = value.size();
    qsizetype copied = 0; // end of the previous fold
    qsizetype lf = value.indexOf('\n');
    while (lf >= 0) {
        qsizetype foldStart = lf;
        // Stopping at copied keeps the length appended below from going negative.
        while (foldStart > copied && isWhitespace(value.at(foldStart - 1))) {
            --foldStart;
        }
        qsizetype foldEnd = lf + 1;
        if (isEncodedBlankAt(value, foldEnd) && foldEnd + 3 < size) {
            foldEnd += 3;
        }
        while (foldEnd < size && isWhitespace(value.at(foldEnd))) {
            ++foldEnd;
        }
        out.append(value.constData() + copied, foldStart - copied);
        if (foldEnd < size) {
            out += ' ';
        }
        copied = foldEnd;
        lf = foldEnd < size ? value.indexOf('\n', foldEnd) : -1;
    }
    if (copied < size) {
        out.append(value.constData() + copied, size - copied);
    }
    return out;
}
}

// For "From: a\\n b\\nTo: c\\n" the first field has its colon at 4 and its value from 6 to 10,
// folded, as the line feed at 7 is followed by a blank. The next field starts at 11, just past the
// closing line feed.
void DKIMHeaderScan::forEachField(
    QByteArrayView head, const std::function<void(const Field &)> &visit)
{
    const qsizetype size = head.size();
    qsizetype i = 0;
    while (i < size) {
        const qsizetype colon = head.indexOf(':', i);
        if (colon < 0) {
            break;
        }
        qsizetype valueStart = colon + 1;
        // Only one space is skipped, and only in the value; the raw value still starts right after
        // the colon.
        if (valueStart < size - 1 && head.at(valueStart) == ' ') {
            ++valueStart;
        }
        const ValueBounds bounds = findValueEnd(head, valueStart);
        // A field without a name ends the scan, and it is not reported.
        if (colon == i) {
            break;
        }
        visit(Field {
            i, colon, std::max(bounds.end, colon + 1), bounds.start, bounds.end, bounds.folded });
        i = bounds.end + 1;
    }
}

DKIMHeaderParser::Header DKIMHeaderScan::header(QByteArrayView head, const Field &field)
{
    DKIMHeaderParser::Header header;
    header.rawName = field.rawName(head).toByteArray();
    // Latin-1 maps every byte to one character, so no byte of the name or value is lost whatever
    // its encoding.
    header.headerName = QString::fromLatin1(header.rawName).toLower();
    header.rawValue = field.rawValue(head).toByteArray();
    const QByteArray value = field.valueEnd > field.valueStart
        ? head.sliced(field.valueStart, field.valueEnd - field.valueStart).toByteArray()
        : QByteArray();
    header.headerValue = QString::fromLatin1(field.folded ? unfold(value) : value);
    if (header.headerValue.isNull()) {
        // A present but empty value; null stays the answer for a missing header.
        header.headerValue = QStringLiteral("");
    }
    return header;
}

bool DKIMHeaderParser::Header::operator==(const Header &other) const
{
    return headerName == other.headerName && headerValue == other.headerValue
        && encoding == other.encoding;
}

DKIMHeaderParser::DKIMHeaderParser()
    : d(new DKIMHeaderParserPrivate)
{ }

DKIMHeaderParser::DKIMHeaderParser(const DKIMHeaderParser &other) = default;
DKIMHeaderParser &DKIMHeaderParser::operator=(const DKIMHeaderParser &other) = default;
DKIMHeaderParser::~DKIMHeaderParser() = default;

void DKIMHeaderParser::setHead(const QByteArray &head)
{
    d->head = head;
}

QByteArray DKIMHeaderParser::head() const
{
    return d->head;
}

void DKIMHeaderParser::parse()
{
    d->wasAlreadyParsed = true;
    // Writing through d above has already detached shared data, so this reference points into the
    // same private copy that the lambda appends to.
    const QByteArray &head = d->head;
    DKIMHeaderScan::forEachField(head, [this, &head](const DKIMHeaderScan::Field &field) {
        d->listHeaders.append(DKIMHeaderScan::header(head, field));
    });
}

QList<DKIMHeaderParser::Header> DKIMHeaderParser::listHeaders() const
{
    return d->listHeaders;
}

bool DKIMHeaderParser::wasAlreadyParsed() const
{
    return d->wasAlreadyParsed;
}

void DKIMHeaderParser::setWasAlreadyParsed(bool parsed)
{
    d->wasAlreadyParsed = parsed;
}

QString DKIMHeaderParser::headerType(const QString &name)
{
    // Searching from the end returns the lowest instance first; removing it lets the next call
    // find the one above.
    for (qsizetype i = d->listHeaders.size() - 1; i >= 0; --i) {
        if (d->listHeaders.at(i).headerName == name) {
            // Taken before removeAt(), which destroys the entry.
            const QString value = d->listHeaders.at(i).headerValue;
            d->listHeaders.removeAt(i);
            return value;
        }
    }
    return {};
}

bool DKIMHeaderParser::operator==(const DKIMHeaderParser &other) const
{
    return d->head == other.d->head && d->listHeaders == other.d->listHeaders
        && d->wasAlreadyParsed == other.d->wasAlreadyParsed;
}
