/*
 * Turns typed values into the text of a configuration entry and back. toText picks the form from
 * the value's own type, while fromText picks it from the type of the default, because the text
 * itself carries no type. Text that does not fit that type usually yields the default. Both
 * directions share joinList and splitList, so the list escaping in one must match the other, and a
 * change to a text form needs the same change on both sides.
 */
#include "zuvoconfigconversion_p.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QFont>
#include <QLocale>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QUrl>

#include <optional>

namespace
{
// Sends each item through toText, so an item in a typed list has the same text as that value
// stored alone.
template <typename T> QList<QByteArray> itemTexts(const QList<T> &list)
{
    QList<QByteArray> items;
    items.reserve(list.size());
    for (const T &value : list) {
        items.append(ZuvoConfigConversion::toText(QVariant::fromValue(value)));
    }
    return items;
}

// Reads "a,b[,c…]" integers; nothing when the count or a number is wrong.
std::optional<QList<int>> intsOf(const QByteArray &text, qsizetype minCount, qsizetype maxCount)
{
    // Splitting empty text still gives one empty part, which fails the count check or the number
    // check below.
    const QList<QByteArray> parts = text.split(',');
    if (parts.size() < minCount || parts.size() > maxCount) {
        return std::nullopt;
    }
    QList<int> values;
    for (const QByteArray &part : parts) {
        bool ok = false;
        // Spaces around a number are accepted, so "10, 20" reads as 10 and 20.
        const int v = part.trimmed().toInt(&ok);
        if (!ok) {
            return std::nullopt;
        }
        values.append(v);
    }
    return values;
}

// Reads a list whose items all need converting. The result is all or nothing: "1,x,3" read as
// integers gives the default, not a list of 1 and 3. Empty text holds no items and gives an empty
// list, not the default.
template <typename T, typename Convert>
QVariant listOf(const QByteArray &text, const QVariant &aDefault, Convert convert)
{
    QList<T> result;
    for (const QByteArray &item : ZuvoConfigConversion::splitList(text)) {
        bool ok = true;
        T value = convert(item, ok);
        if (!ok) {
            return aDefault;
        }
        result.append(value);
    }
    return QVariant::fromValue(result);
}
}

// Joins items with commas, escaping backslashes and commas inside them: the items "a,b" and "c"
// become "a\,b,c". An empty list becomes empty text.
QByteArray ZuvoConfigConversion::joinList(const QList<QByteArray> &items)
{
    // A single empty item would also join to empty text and read back as no items, so it gets the
    // marker "\0". A real item made of a backslash and a zero is written "\\0" and cannot be
    // mistaken for it.
    if (items.size() == 1 && items.first().isEmpty()) {
        return QByteArrayLiteral("\\0");
    }
    QByteArray out;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        QByteArray item = items.at(i);
        // Backslashes go first; in the other order the backslash just added before a comma would
        // be doubled too.
        item.replace('\\', "\\\\");
        item.replace(',', "\\,");
        out += item;
    }
    return out;
}

// Undoes joinList. A comma always closes an item, even an empty one, so "a,,b" gives three items
// and "a," gives two.
QList<QByteArray> ZuvoConfigConversion::splitList(const QByteArray &text)
{
    if (text.isEmpty()) {
        return {};
    }
    // The marker counts only as the whole text; inside a longer list "\0" is just an escaped zero.
    if (text == "\\0") {
        return { QByteArray() };
    }
    QList<QByteArray> items;
    QByteArray current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        // The character after a backslash is taken literally, so "\," does not split. A lone
        // backslash at the very end has nothing to escape and is kept.
        if (c == '\\' && i + 1 < text.size()) {
            current += text.at(++i);
        } else if (c == ',') {
            items.append(current);
            current.clear();
        } else {
            current += c;
        }
    }
    items.append(current);
    return items;
}

// Types without a case of their own, the integers among them, end in QVariant's string conversion,
// so 42 becomes "42".
QByteArray ZuvoConfigConversion::toText(const QVariant &value)
{
    const int type = value.metaType().id();
    switch (type) {
    case QMetaType::QString:
        return value.toString().toUtf8();
    case QMetaType::QByteArray:
        return value.toByteArray();
    case QMetaType::Bool:
        return value.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
    case QMetaType::Double:
    case QMetaType::Float:
        // Writes the fewest digits that read back as the same double. A float is widened first, so
        // 0.1f becomes "0.10000000149011612", which still reads back as the same float.
        return QByteArray::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QStringList: {
        QList<QByteArray> items;
        for (const QString &s : value.toStringList()) {
            items.append(s.toUtf8());
        }
        return joinList(items);
    }
    case QMetaType::QVariantList: {
        QList<QByteArray> items;
        for (const QVariant &v : value.toList()) {
            // Recursion lets lists nest: the inner list's commas are escaped by the outer join, so
            // 1 and the list 2, 3 become "1,2\,3".
            items.append(toText(v));
        }
        return joinList(items);
    }
    case QMetaType::QByteArrayList:
        return joinList(value.value<QList<QByteArray>>());
    case QMetaType::QColor: {
        const QColor color = value.value<QColor>();
        if (!color.isValid()) {
            return QByteArrayLiteral("invalid");
        }
        QByteArray out = QByteArray::number(color.red()) + ',' + QByteArray::number(color.green())
            + ',' + QByteArray::number(color.blue());
        // Alpha is written only when the colour is not opaque: plain red is "255,0,0", half
        // transparent red "255,0,0,128". fromText fills in 255 when the fourth number is absent.
        if (color.alpha() != 255) {
            out += ',' + QByteArray::number(color.alpha());
        }
        return out;
    }
    case QMetaType::QFont:
        return value.value<QFont>().toString().toUtf8();
    case QMetaType::QSize: {
        const QSize s = value.toSize();
        return QByteArray::number(s.width()) + ',' + QByteArray::number(s.height());
    }
    case QMetaType::QPoint: {
        const QPoint p = value.toPoint();
        return QByteArray::number(p.x()) + ',' + QByteArray::number(p.y());
    }
    case QMetaType::QRect: {
        const QRect r = value.toRect();
        return QByteArray::number(r.x()) + ',' + QByteArray::number(r.y()) + ','
            + QByteArray::number(r.width()) + ',' + QByteArray::number(r.height());
    }
    case QMetaType::QDateTime:
        return value.toDateTime().toString(Qt::ISODateWithMs).toUtf8();
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate).toUtf8();
    case QMetaType::QUrl:
        return value.toUrl().toString().toUtf8();
    default:
        break;
    }
    // The ids of these list types are assigned at run time, so they cannot be case labels and are
    // compared here.
    if (type == QMetaType::fromType<QList<int>>().id()) {
        return joinList(itemTexts(value.value<QList<int>>()));
    }
    if (type == QMetaType::fromType<QList<double>>().id()) {
        return joinList(itemTexts(value.value<QList<double>>()));
    }
    if (type == QMetaType::fromType<QList<QUrl>>().id()) {
        return joinList(itemTexts(value.value<QList<QUrl>>()));
    }
    return value.toString().toUtf8();
}

// Strings, byte arrays and lists use the text as it stands, since white space may belong to the
// value; the other cases with their own parser use the trimmed copy. An invalid default means no
// type is asked for and gives a string.
QVariant ZuvoConfigConversion::fromText(const QByteArray &text, const QVariant &aDefault)
{
    const int type = aDefault.metaType().id();
    const QByteArray trimmed = text.trimmed();
    bool ok = false;
    switch (type) {
    case QMetaType::UnknownType:
    case QMetaType::QString:
        return QString::fromUtf8(text);
    case QMetaType::QByteArray:
        return text;
    case QMetaType::Bool: {
        const QByteArray lower = trimmed.toLower();
        if (lower == "true" || lower == "on" || lower == "yes" || lower == "1") {
            return true;
        }
        if (lower == "false" || lower == "off" || lower == "no" || lower == "0") {
            return false;
        }
        return aDefault;
    }
    case QMetaType::Int: {
        // A number outside the range of the type fails as well: "3000000000" does not fit a 32-bit
        // int and gives the default.
        const int v = trimmed.toInt(&ok);
        return ok ? QVariant(v) : aDefault;
    }
    case QMetaType::UInt: {
        const uint v = trimmed.toUInt(&ok);
        return ok ? QVariant(v) : aDefault;
    }
    case QMetaType::LongLong:
    case QMetaType::Long: {
        const qlonglong v = trimmed.toLongLong(&ok);
        if (!ok) {
            return aDefault;
        }
        QVariant result(v);
        // Parsing is done in the widest type; converting afterwards gives the caller a variant of
        // exactly the default's type, long or long long.
        result.convert(aDefault.metaType());
        return result;
    }
    case QMetaType::ULongLong:
    case QMetaType::ULong: {
        const qulonglong v = trimmed.toULongLong(&ok);
        if (!ok) {
            return aDefault;
        }
        QVariant result(v);
        result.convert(aDefault.metaType());
        return result;
    }
    case QMetaType::Double: {
        const double v = trimmed.toDouble(&ok);
        return ok ? QVariant(v) : aDefault;
    }
    case QMetaType::Float: {
        const float v = trimmed.toFloat(&ok);
        return ok ? QVariant(v) : aDefault;
    }
    case QMetaType::QStringList: {
        QStringList list;
        for (const QByteArray &item : splitList(text)) {
            list.append(QString::fromUtf8(item));
        }
        return list;
    }
    case QMetaType::QVariantList: {
        QVariantList list;
        for (const QByteArray &item : splitList(text)) {
            // The text does not record item types, so the items come back as strings whatever they
            // were when written.
            list.append(QString::fromUtf8(item));
        }
        return list;
    }
    case QMetaType::QByteArrayList:
        return QVariant::fromValue(splitList(text));
    case QMetaType::QColor: {
        if (trimmed.isEmpty()) {
            return aDefault;
        }
        // An invalid colour that was stored on purpose comes back as such, unlike empty or
        // unreadable text, which gives the default.
        if (trimmed == "invalid") {
            return QColor();
        }
        if (const auto parts = intsOf(trimmed, 3, 4)) {
            for (int v : *parts) {
                // Three or four numbers are taken as a colour even when one is out of range, so
                // "300,0,0" gives the default without being tried as a name. Other text, such as
                // "#ff0000" or "red", goes on to the name lookup.
                if (v < 0 || v > 255) {
                    return aDefault;
                }
            }
            return QColor(
                parts->at(0), parts->at(1), parts->at(2), parts->size() == 4 ? parts->at(3) : 255);
        }
        const QColor named = QColor::fromString(QString::fromUtf8(trimmed));
        return named.isValid() ? QVariant(named) : aDefault;
    }
    case QMetaType::QFont: {
        QFont font;
        if (trimmed.isEmpty() || !font.fromString(QString::fromUtf8(trimmed))) {
            return aDefault;
        }
        return font;
    }
    case QMetaType::QSize: {
        const auto parts = intsOf(trimmed, 2, 2);
        return parts ? QVariant(QSize(parts->at(0), parts->at(1))) : aDefault;
    }
    case QMetaType::QPoint: {
        const auto parts = intsOf(trimmed, 2, 2);
        return parts ? QVariant(QPoint(parts->at(0), parts->at(1))) : aDefault;
    }
    case QMetaType::QRect: {
        const auto parts = intsOf(trimmed, 4, 4);
        return parts ? QVariant(QRect(parts->at(0), parts->at(1), parts->at(2), parts->at(3)))
                     : aDefault;
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = QDateTime::fromString(QString::fromUtf8(trimmed), Qt::ISODateWithMs);
        return dt.isValid() ? QVariant(dt) : aDefault;
    }
    case QMetaType::QDate: {
        const QDate date = QDate::fromString(QString::fromUtf8(trimmed), Qt::ISODate);
        return date.isValid() ? QVariant(date) : aDefault;
    }
    case QMetaType::QUrl:
        return QUrl(QString::fromUtf8(trimmed));
    default:
        break;
    }
    if (type == QMetaType::fromType<QList<int>>().id()) {
        return listOf<int>(text, aDefault,
            [](const QByteArray &item, bool &ok) { return item.trimmed().toInt(&ok); });
    }
    if (type == QMetaType::fromType<QList<double>>().id()) {
        return listOf<double>(text, aDefault,
            [](const QByteArray &item, bool &ok) { return item.trimmed().toDouble(&ok); });
    }
    if (type == QMetaType::fromType<QList<QUrl>>().id()) {
        return listOf<QUrl>(text, aDefault, [](const QByteArray &item, bool &ok) {
            // Making a URL reports no failure here, so a list of URLs never falls back to the
            // default.
            ok = true;
            return QUrl(QString::fromUtf8(item));
        });
    }
    QVariant converted(QString::fromUtf8(text));
    // A failed conversion may leave the variant changed, so the untouched default is returned
    // instead.
    if (converted.convert(aDefault.metaType())) {
        return converted;
    }
    return aDefault;
}
