/*
 * Turns vCard bytes into Addressee objects and back. Reading runs in stages: unfold() restores
 * whole lines, parseLine() cuts each into name, parameters and value, parseVCards() collects the
 * lines between BEGIN and END, and readCard() maps them onto one contact. Values stay raw bytes
 * until decodeText() applies their encoding and charset, and backslash escapes are removed only
 * after splitting at separators. Writing goes the other way: exportVCard() escapes the texts and
 * passes its lines through appendFolded(). The converter keeps no state between calls.
 */
#include "vcardconverter.h"

#include <QList>
#include <QMap>
#include <QStringDecoder>

using namespace ZuvoContacts;

namespace
{
struct ContentLine
{
    QByteArray name; // upper case, group removed
    QByteArray rawName; // as written, for custom fields whose names are case-sensitive
    QMultiMap<QByteArray, QByteArray> params; // names upper case; a bare parameter maps to ""
    QByteArray value;
};

// Joins folded lines: a line break followed by a space or tab continues the line. Quoted-
// printable values of vCard 2.1 continue after a line ending in "=".
QList<QByteArray> unfold(const QByteArray &data)
{
    QList<QByteArray> lines;
    // Null means that no quoted-printable value is open; a non-null array holds the line still
    // being continued.
    QByteArray current;
    qsizetype pos = 0;
    const qsizetype size = data.size();
    // pos may equal size, so the rest after the last line break is taken as a line even when
    // empty; parseLine() rejects empty lines later.
    while (pos <= size) {
        qsizetype end = data.indexOf('\n', pos);
        if (end < 0) {
            end = size;
        }
        QByteArray line = data.mid(pos, end - pos);
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        pos = end + 1;
        // "FN:Jo" followed by " hn" becomes "FN:John": exactly one blank is dropped. While a
        // quoted-printable value is open this rule is off, because a leading blank there belongs
        // to the value.
        if (!line.isEmpty() && (line.at(0) == ' ' || line.at(0) == '\t') && !lines.isEmpty()
            && current.isNull()) {
            lines.last().append(line.mid(1));
            continue;
        }
        if (!current.isNull()) {
            current.append(line);
            if (current.endsWith('=')) {
                current.chop(1);
                continue;
            }
            lines.append(current);
            current = QByteArray();
            continue;
        }
        const QByteArray upper = line.toUpper();
        // A trailing "=" continues the line only for quoted-printable; base64 padding also ends in
        // "=" and has to stay.
        if (upper.contains("QUOTED-PRINTABLE") && line.endsWith('=')) {
            line.chop(1);
            current = line;
            continue;
        }
        lines.append(line);
    }
    if (!current.isNull()) {
        lines.append(current);
    }
    return lines;
}

// Returns false for a line without a colon, with nothing before it, or with no name after the
// group; the caller skips those. Example: item1.EMAIL;TYPE="a;b",PREF:x gives the name EMAIL, TYPE
// with the two values a;b and PREF, and the value x.
bool parseLine(const QByteArray &line, ContentLine *out)
{
    // The name and parameters end at the first colon outside a quoted parameter value.
    qsizetype colon = -1;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line.at(i);
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ':' && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon <= 0) {
        return false;
    }
    out->value = line.mid(colon + 1);
    const QByteArray head = line.left(colon);
    QList<QByteArray> pieces;
    QByteArray piece;
    quoted = false;
    for (char c : head) {
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if (c == ';' && !quoted) {
            pieces.append(piece);
            piece.clear();
            continue;
        }
        piece.append(c);
    }
    pieces.append(piece);
    QByteArray name = pieces.takeFirst().trimmed();
    const qsizetype dot = name.lastIndexOf('.');
    if (dot >= 0) {
        name = name.mid(dot + 1);
    }
    if (name.isEmpty()) {
        return false;
    }
    out->rawName = name;
    out->name = name.toUpper();
    out->params.clear();
    for (const QByteArray &param : std::as_const(pieces)) {
        const qsizetype eq = param.indexOf('=');
        if (eq < 0) {
            // vCard 2.1 writes bare types: "EMAIL;PREF;INTERNET".
            out->params.insert(param.trimmed().toUpper(), QByteArray());
            continue;
        }
        const QByteArray key = param.left(eq).trimmed().toUpper();
        // One entry per list item lets hasParam() find PREF in TYPE=INTERNET,PREF. The quotes are
        // gone by now, so a quoted list is split as well.
        for (const QByteArray &v : param.mid(eq + 1).split(',')) {
            out->params.insert(key, v.trimmed());
        }
    }
    return true;
}

// The key must be upper case, as parseLine() stores it. The value is compared in any case with
// each entry of a repeated parameter.
bool hasParam(const ContentLine &line, const QByteArray &key, const QByteArray &value)
{
    const auto values = line.params.values(key);
    for (const QByteArray &v : values) {
        if (v.compare(value, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

// Works on bytes, since one character may span several escapes: "=C3=A9" gives the bytes C3 A9,
// which is one letter in UTF-8. A "=" whose next two characters do not convert is copied as it
// stands.
QByteArray decodeQuotedPrintable(const QByteArray &in)
{
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in.at(i);
        if (c == '=' && i + 2 < in.size()) {
            bool ok = false;
            const int byte = in.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                out.append(char(byte));
                i += 2;
                continue;
            }
        }
        out.append(c);
    }
    return out;
}

QString decodeText(const ContentLine &line)
{
    QByteArray bytes = line.value;
    if (hasParam(line, "ENCODING", "QUOTED-PRINTABLE")
        || line.params.contains("QUOTED-PRINTABLE")) {
        bytes = decodeQuotedPrintable(bytes);
    }
    // The charset describes the bytes behind the quoted-printable escapes, so this has to follow
    // the decoding above. A missing or unknown charset falls through to UTF-8.
    const QByteArray charset = line.params.value("CHARSET");
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid()) {
            return decoder.decode(bytes);
        }
    }
    return QString::fromUtf8(bytes);
}

// A backslash before n or N gives a line break, before another character that character itself; a
// lone one at the end is kept.
QString unescape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar next = text.at(++i);
            if (next == QLatin1Char('n') || next == QLatin1Char('N')) {
                out.append(QLatin1Char('\n'));
            } else {
                out.append(next);
            }
            continue;
        }
        out.append(c);
    }
    return out;
}

// Splits at separators that are not escaped, then unescapes each component.
QStringList splitComponents(const QString &text, QChar separator)
{
    QStringList out;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            // The escape pair is copied whole, so its separator does not split and unescape() can
            // still resolve it: "a\;b;c" gives "a;b" and "c".
            current.append(c);
            current.append(text.at(++i));
            continue;
        }
        if (c == separator) {
            out.append(unescape(current));
            current.clear();
            continue;
        }
        current.append(c);
    }
    out.append(unescape(current));
    return out;
}

// Tries three forms in turn: base64 announced by a parameter, a data: URI, and otherwise the value
// as an address. A picture whose data comes out null leaves the contact's photo as it was.
void readPhoto(const ContentLine &line, Addressee *addressee)
{
    const QByteArray value = line.value.trimmed();
    const bool base64 = hasParam(line, "ENCODING", "b") || hasParam(line, "ENCODING", "BASE64")
        || line.params.contains("BASE64");
    QString type = QString::fromLatin1(line.params.value("TYPE"));
    if (base64) {
        Picture picture;
        picture.setRawData(QByteArray::fromBase64(value), type);
        if (!picture.data().isNull()) {
            addressee->setPhoto(picture);
        }
        return;
    }
    if (value.startsWith("data:")) {
        // data:[<media type>][;base64],<data>
        const qsizetype comma = value.indexOf(',');
        if (comma < 0) {
            return;
        }
        // 5 is the length of "data:". For data:image/png;base64,AAAA, meta is "image/png;base64"
        // and the type becomes "png"; a media type outside image/ leaves the value of the TYPE
        // parameter in place.
        const QByteArray meta = value.mid(5, comma - 5);
        const QByteArray payload = value.mid(comma + 1);
        const QByteArray mediaType = meta.split(';').value(0);
        if (mediaType.startsWith("image/")) {
            type = QString::fromLatin1(mediaType.mid(6));
        }
        const QByteArray bytes = meta.endsWith(";base64")
            ? QByteArray::fromBase64(payload)
            : QByteArray::fromPercentEncoding(payload);
        Picture picture;
        picture.setRawData(bytes, type);
        if (!picture.data().isNull()) {
            addressee->setPhoto(picture);
        }
        return;
    }
    if (!value.isEmpty()) {
        addressee->setPhoto(Picture(QString::fromUtf8(value)));
    }
}

// Covers three spellings: TYPE=PREF, a bare PREF, and PREF with a number. In the first two the
// PREF value is empty, which counts as preferred; PREF=2 does not.
bool isPreferred(const ContentLine &line)
{
    if (hasParam(line, "TYPE", "PREF") || line.params.contains("PREF")) {
        const QByteArray pref = line.params.value("PREF");
        // vCard 4.0: PREF=1 is the most preferred; higher numbers are less.
        return pref.isEmpty() || pref == "1";
    }
    return false;
}

// Properties may come in any order. A repeated FN, N or UID is set again, while a nickname once
// set is kept.
Addressee readCard(const QList<ContentLine> &lines)
{
    Addressee addressee;
    bool havePreferred = false;
    for (const ContentLine &line : lines) {
        const QString text = decodeText(line);
        if (line.name == "FN") {
            addressee.setFormattedName(unescape(text));
        } else if (line.name == "N") {
            // value() gives an empty string for components left out, so a short "Doe;Jane" needs
            // no range check.
            const QStringList parts = splitComponents(text, QLatin1Char(';'));
            addressee.setFamilyName(parts.value(0));
            addressee.setGivenName(parts.value(1));
            addressee.setAdditionalName(parts.value(2));
            addressee.setPrefix(parts.value(3));
            addressee.setSuffix(parts.value(4));
        } else if (line.name == "NICKNAME") {
            if (addressee.nickName().isEmpty()) {
                addressee.setNickName(splitComponents(text, QLatin1Char(',')).value(0));
            }
        } else if (line.name == "EMAIL") {
            // Only the first preferred address is inserted as such; a second PREF in the same card
            // counts as an ordinary address.
            const bool preferred = !havePreferred && isPreferred(line);
            havePreferred = havePreferred || preferred;
            addressee.insertEmail(unescape(text), preferred);
        } else if (line.name == "PHOTO") {
            readPhoto(line, &addressee);
        } else if (line.name == "UID") {
            addressee.setUid(unescape(text));
        } else if (line.name.startsWith("X-")) {
            // rawName keeps the case of the key. X-App-Some-Name splits at the first dash into
            // "App" and "Some-Name"; a key without two non-empty halves is dropped.
            const QByteArray key = line.rawName.mid(2);
            const qsizetype dash = key.indexOf('-');
            if (dash > 0 && dash + 1 < key.size()) {
                addressee.insertCustom(QString::fromLatin1(key.left(dash)),
                    QString::fromLatin1(key.mid(dash + 1)), unescape(text));
            }
        }
    }
    return addressee;
}

// Counterpart of unescape(). Carriage returns are dropped, so CRLF in a text becomes one \n escape
// and no raw line break can cut the property in two.
QByteArray escape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char(',') || c == QLatin1Char(';')) {
            out.append(QLatin1Char('\\'));
            out.append(c);
        } else if (c == QLatin1Char('\n')) {
            out.append(QLatin1String("\\n"));
        } else if (c != QLatin1Char('\r')) {
            out.append(c);
        }
    }
    return out.toUtf8();
}

// Folds at 75 bytes without cutting a UTF-8 sequence.
void appendFolded(QByteArray &out, const QByteArray &line)
{
    qsizetype pos = 0;
    bool first = true;
    while (pos < line.size()) {
        // Later pieces take 74 bytes because their leading space counts too: 200 ASCII bytes are
        // written as 75, 74 and 51.
        qsizetype take = qMin<qsizetype>(first ? 75 : 74, line.size() - pos);
        // Steps back while the next piece would start with a continuation byte (10xxxxxx).
        // Stopping at 1 keeps the outer loop advancing on malformed input.
        while (
            pos + take < line.size() && take > 1 && (uchar(line.at(pos + take)) & 0xC0) == 0x80) {
            --take;
        }
        if (!first) {
            out.append(' ');
        }
        out.append(line.constData() + pos, take);
        out.append("\r\n");
        pos += take;
        first = false;
    }
}

// Property names must stay tokens; anything else in a custom key is dropped.
QByteArray tokenOf(const QString &text)
{
    QByteArray out;
    for (QChar c : text) {
        if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-')) {
            out.append(char(c.unicode()));
        }
    }
    return out;
}
}

Addressee::List VCardConverter::parseVCards(const QByteArray &data) const
{
    Addressee::List out;
    QList<ContentLine> card;
    int depth = 0;
    for (const QByteArray &raw : unfold(data)) {
        ContentLine line;
        if (!parseLine(raw, &line)) {
            continue;
        }
        const QByteArray value = line.value.trimmed().toUpper();
        if (line.name == "BEGIN" && value == "VCARD") {
            if (depth++ == 0) {
                card.clear();
            }
            continue;
        }
        // At depth 0 a stray END falls through and is ignored, so depth cannot go negative. A card
        // whose END is missing is not added, because depth does not return to 0.
        if (line.name == "END" && value == "VCARD" && depth > 0) {
            if (--depth == 0) {
                out.append(readCard(card));
            }
            continue;
        }
        // Lines of an embedded card (an old AGENT) belong to that card, not to ours.
        if (depth == 1) {
            card.append(line);
        }
    }
    return out;
}

Addressee VCardConverter::parseVCard(const QByteArray &data) const
{
    // Only the first card counts; without one, value(0) returns a default-constructed Addressee.
    return parseVCards(data).value(0);
}

QByteArray VCardConverter::exportVCard(const Addressee &a, Version version) const
{
    QByteArray out;
    appendFolded(out, "BEGIN:VCARD");
    appendFolded(out,
        version == v4_0       ? QByteArray("VERSION:4.0")
            : version == v3_0 ? QByteArray("VERSION:3.0")
                              : QByteArray("VERSION:2.1"));
    QString fn = a.realName();
    if (fn.isEmpty()) {
        // FN is required from 3.0 on; the address is the best name left.
        fn = a.preferredEmail();
    }
    appendFolded(out, "FN:" + escape(fn));
    // The semicolons between components stay bare while escape() protects those inside them;
    // splitComponents() relies on that difference.
    appendFolded(out,
        "N:" + escape(a.familyName()) + ';' + escape(a.givenName()) + ';'
            + escape(a.additionalName()) + ';' + escape(a.prefix()) + ';' + escape(a.suffix()));
    if (!a.nickName().isEmpty()) {
        appendFolded(out, "NICKNAME:" + escape(a.nickName()));
    }
    const QStringList emails = a.emails();
    // The first address in the list is marked as preferred, in the spelling of each version;
    // isPreferred() recognises all three.
    for (qsizetype i = 0; i < emails.size(); ++i) {
        QByteArray line = "EMAIL";
        if (version == v4_0) {
            if (i == 0) {
                line += ";PREF=1";
            }
        } else if (version == v3_0) {
            line += i == 0 ? ";TYPE=INTERNET,PREF" : ";TYPE=INTERNET";
        } else {
            line += i == 0 ? ";INTERNET;PREF" : ";INTERNET";
        }
        appendFolded(out, line + ':' + escape(emails.at(i)));
    }
    const Picture photo = a.photo();
    if (!photo.isEmpty()) {
        if (photo.isIntern()) {
            QString type = photo.type();
            QByteArray bytes = photo.rawData();
            if (type.isEmpty() || photo.rawData().isEmpty()) {
                type = QStringLiteral("png");
            }
            // readPhoto() takes each of these forms back: a data: URI in 4.0, ENCODING=b in 3.0
            // and ENCODING=BASE64 in 2.1.
            if (version == v4_0) {
                appendFolded(
                    out, "PHOTO:data:image/" + type.toLatin1() + ";base64," + bytes.toBase64());
            } else if (version == v3_0) {
                appendFolded(out,
                    "PHOTO;ENCODING=b;TYPE=" + type.toUpper().toLatin1() + ':' + bytes.toBase64());
            } else {
                appendFolded(out,
                    "PHOTO;ENCODING=BASE64;TYPE=" + type.toUpper().toLatin1() + ':'
                        + bytes.toBase64());
            }
        } else {
            appendFolded(
                out, (version == v4_0 ? "PHOTO:" : "PHOTO;VALUE=uri:") + photo.url().toUtf8());
        }
    }
    if (!a.uid().isEmpty()) {
        appendFolded(out, "UID:" + escape(a.uid()));
    }
    for (const QString &entry : a.customs()) {
        // The first colon ends the key, so "App-Note:a:b" keeps "a:b" as its value.
        const qsizetype colon = entry.indexOf(QLatin1Char(':'));
        const QByteArray key = tokenOf(entry.left(colon));
        if (key.isEmpty()) {
            continue;
        }
        appendFolded(out, "X-" + key + ':' + escape(entry.mid(colon + 1)));
    }
    appendFolded(out, "END:VCARD");
    return out;
}

// Needs no separator, since each card ends with the line break that appendFolded() writes.
QByteArray VCardConverter::exportVCards(const Addressee::List &addressees, Version version) const
{
    QByteArray out;
    for (const Addressee &a : addressees) {
        out += exportVCard(a, version);
    }
    return out;
}

QByteArray ZuvoContacts::adaptIMAttributes(const QByteArray &data)
{
    return data;
}
