/*
 * Gives template code one set of rules for values of unknown type held in a QVariant: how they
 * print, whether they count as true, how a member is found, how they are iterated and how two of
 * them compare. The functions keep no state of their own; registered look-ups live in MetaType.
 * Most of them test the exact type id first, then QObject and other pointers, and only then the
 * generic container views. The comparison functions build on the others: contains uses iterate and
 * equals, and both equals and lessThan use toText for strings.
 */
#include "util_p.h"

#include "zuvotexttemplate/metatype.h"
#include "zuvotexttemplate/safestring.h"

#include <QAssociativeIterable>
#include <QDate>
#include <QDateTime>
#include <QMetaProperty>
#include <QObject>
#include <QSequentialIterable>
#include <QStringList>
#include <QTime>
#include <QUrl>

namespace ZuvoTextTemplate::Util
{
// Works in two passes over one index: the first looks for a character that needs escaping, the
// second copies from there on. For a<b the first pass stops at 1, "a" is copied as a block, and
// the second pass adds "&lt;" and "b". Both quote characters are replaced too, so the result also
// fits inside a quoted attribute value.
QString htmlEscape(const QString &input)
{
    qsizetype i = 0;
    const qsizetype n = input.size();
    const QChar *data = input.constData();
    // Most printed values carry no markup character: hand them back without copying.
    for (; i < n; ++i) {
        const char16_t c = data[i].unicode();
        if (c == u'&' || c == u'<' || c == u'>' || c == u'"' || c == u'\'') {
            break;
        }
    }
    if (i == n) {
        return input;
    }
    QString out;
    // Leaves room for a few replacements; the string still grows by itself if there are more.
    out.reserve(n + 16);
    out.append(data, i);
    for (; i < n; ++i) {
        switch (data[i].unicode()) {
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        case u'"':
            out += QLatin1String("&quot;");
            break;
        case u'\'':
            out += QLatin1String("&#39;");
            break;
        default:
            out += data[i];
        }
    }
    return out;
}

// True for QObject pointers as well, so callers that treat those differently must try toQObject
// first.
static bool isPointerType(const QMetaType &type)
{
    return type.flags() & QMetaType::IsPointer;
}

// The return value tells whether the variant's type is a kind of QObject pointer, not whether
// there is an object. A null pointer or a QPointer whose object is gone gives true with a null
// object, so callers must check the object too. When it returns false the output is left
// untouched.
bool toQObject(const QVariant &value, QObject **object)
{
    const QMetaType type = value.metaType();
    const auto flags = type.flags();
    if (flags & QMetaType::PointerToQObject) {
        *object = *static_cast<QObject *const *>(value.constData());
        return true;
    }
    if (flags
        & (QMetaType::SharedPointerToQObject | QMetaType::WeakPointerToQObject
            | QMetaType::TrackingPointerToQObject)) {
        // Starts as null so that a conversion that fails is reported as a null object and not as
        // an undefined pointer.
        QObject *out = nullptr;
        QMetaType::convert(type, value.constData(), QMetaType::fromType<QObject *>(), &out);
        *object = out;
        return true;
    }
    return false;
}

// Bool counts as a number, which makes true equal to 1 in equals.
bool isNumeric(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

static bool isFloating(const QVariant &value)
{
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

// These three types compare by their text, so a SafeString, a QString and a QByteArray with the
// same characters are equal.
bool isStringLike(const QVariant &value)
{
    const int type = value.typeId();
    return type == QMetaType::QString || type == QMetaType::QByteArray
        || type == qMetaTypeId<SafeString>();
}

// Values with no sensible text, such as containers, pointers and invalid variants, give an empty
// string instead of a type name or an address. The result isn't escaped; that is left to the
// caller.
QString toText(const QVariant &value)
{
    if (!value.isValid()) {
        return {};
    }
    const int type = value.typeId();
    switch (type) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::SChar:
        return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return QString::number(value.toULongLong());
    case QMetaType::Float:
    case QMetaType::Double:
        // Uses Qt's default of six significant digits without trailing zeros: 3.0 prints as 3 and
        // 1234567.0 as 1.23457e+06.
        return QString::number(value.toDouble());
    case QMetaType::QDateTime:
        return value.toDateTime().toString(Qt::ISODate);
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QTime:
        return value.toTime().toString(Qt::ISODate);
    case QMetaType::QChar:
        return QString(value.toChar());
    case QMetaType::QUrl:
        return value.toUrl().toString();
    case QMetaType::QStringList:
    case QMetaType::QVariantList:
    case QMetaType::QVariantHash:
    case QMetaType::QVariantMap:
    case QMetaType::Nullptr:
        return {};
    default:
        break;
    }
    if (type == qMetaTypeId<SafeString>()) {
        return value.value<SafeString>().get();
    }
    const QMetaType metaType = value.metaType();
    QObject *object = nullptr;
    // Must come before the generic conversion below, so that a pointer prints nothing even where a
    // conversion to QString is registered for its type.
    if (isPointerType(metaType) || toQObject(value, &object)) {
        return {};
    }
    // Containers of other types print nothing, in line with the QVariantList and QVariantHash
    // cases above.
    if (value.canView<QSequentialIterable>() || value.canView<QAssociativeIterable>()) {
        return {};
    }
    if (QMetaType::canConvert(metaType, QMetaType::fromType<QString>())) {
        return value.toString();
    }
    return {};
}

// Zero, empty strings, empty containers, null pointers and invalid variants are false. Strings are
// judged by length alone, so "0" and "false" are true.
bool isTrue(const QVariant &value)
{
    if (!value.isValid()) {
        return false;
    }
    const int type = value.typeId();
    switch (type) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::SChar:
    case QMetaType::Char:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return value.toLongLong() != 0 || value.toULongLong() != 0;
    case QMetaType::Float:
    case QMetaType::Double:
        return value.toDouble() != 0.0;
    case QMetaType::QString:
        return !value.toString().isEmpty();
    case QMetaType::QByteArray:
        return !value.toByteArray().isEmpty();
    case QMetaType::QStringList:
        return !value.toStringList().isEmpty();
    case QMetaType::QVariantList:
        return !value.toList().isEmpty();
    case QMetaType::QVariantHash:
        return !value.toHash().isEmpty();
    case QMetaType::QVariantMap:
        return !value.toMap().isEmpty();
    case QMetaType::Nullptr:
        return false;
    default:
        break;
    }
    if (type == qMetaTypeId<SafeString>()) {
        return !value.value<SafeString>().get().isEmpty();
    }
    QObject *object = nullptr;
    // Comes before the plain pointer test because shared and tracking pointers to a QObject aren't
    // plain pointers and would otherwise reach the final return, even when null.
    if (toQObject(value, &object)) {
        return object != nullptr;
    }
    if (isPointerType(value.metaType())) {
        // Reads just the stored address and never follows it, so the type pointed to needn't be
        // known.
        return *static_cast<void *const *>(value.constData()) != nullptr;
    }
    if (value.canView<QSequentialIterable>()) {
        return value.value<QSequentialIterable>().size() > 0;
    }
    if (value.canView<QAssociativeIterable>()) {
        return value.value<QAssociativeIterable>().size() > 0;
    }
    // A valid value of a type with no notion of emptiness counts as true, for example a struct
    // without a look-up.
    return true;
}

// An index out of range gives an invalid variant, not an error: for a list of two entries, 0 and 1
// yield an entry, while -1 and 2 yield nothing.
static QVariant indexInto(const QVariant &object, int index)
{
    if (index < 0) {
        return {};
    }
    switch (object.typeId()) {
    case QMetaType::QVariantList: {
        const QVariantList list = object.toList();
        return index < list.size() ? list.at(index) : QVariant();
    }
    case QMetaType::QStringList: {
        const QStringList list = object.toStringList();
        return index < list.size() ? QVariant(list.at(index)) : QVariant();
    }
    // Strings are not indexed by character; returning here keeps them from being taken for a
    // generic sequence below.
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return {};
    default:
        break;
    }
    if (object.canView<QSequentialIterable>()) {
        const QSequentialIterable iterable = object.value<QSequentialIterable>();
        return index < iterable.size() ? iterable.at(index) : QVariant();
    }
    return {};
}

// The order of the steps is the rule for conflicts: a registered look-up wins over everything
// else, then come QObject properties, pointers, string keys, indexes and finally other associative
// containers. A member that isn't found gives an invalid variant, which prints as nothing and
// counts as false.
QVariant lookUpMember(const QVariant &object, const MemberName &member)
{
    if (!object.isValid()) {
        return {};
    }
    const int type = object.userType();
    // Once a type has a look-up its answer is final, even when it is invalid; no later step is
    // tried.
    if (MetaType::lookUpRegistered(type)) {
        return MetaType::lookUp(object, member.name);
    }
    QObject *qobject = nullptr;
    if (toQObject(object, &qobject)) {
        if (!qobject) {
            return {};
        }
        const QMetaObject *metaObject = qobject->metaObject();
        // Declared properties are read through the meta object. Names not found there go to
        // property() below, which also finds dynamic ones and returns an invalid variant for
        // unknown names.
        const int propertyIndex = metaObject->indexOfProperty(member.utf8.constData());
        if (propertyIndex >= 0) {
            return metaObject->property(propertyIndex).read(qobject);
        }
        return qobject->property(member.utf8.constData());
    }
    if (isPointerType(object.metaType())) {
        // A look-up registered for "const T*" serves a variant holding "T*" as well.
        const QByteArray name = object.metaType().name();
        if (!name.startsWith("const ")) {
            // For a variant holding "Protocol*" this asks for "const Protocol*". The type is found
            // by name, so it must already be known to the meta-type system, otherwise constType is
            // invalid and the member counts as missing.
            const QMetaType constType = QMetaType::fromName(QByteArray("const " + name));
            if (constType.isValid() && MetaType::lookUpRegistered(constType.id())) {
                // Both pointer types have the same representation, so the stored pointer can be
                // copied into a variant of the const type.
                return MetaType::lookUp(QVariant(constType, object.constData()), member.name);
            }
        }
        // Other pointers end here: without a look-up there is no way to know what they point to.
        return {};
    }
    switch (type) {
    // String keys are tried before the index step, so a hash with the key "0" can be read with a
    // numeric member name.
    case QMetaType::QVariantHash: {
        const QVariantHash hash = object.toHash();
        const auto it = hash.constFind(member.name);
        return it != hash.constEnd() ? *it : QVariant();
    }
    case QMetaType::QVariantMap: {
        const QVariantMap map = object.toMap();
        const auto it = map.constFind(member.name);
        return it != map.constEnd() ? *it : QVariant();
    }
    default:
        break;
    }
    if (member.isIndex) {
        return indexInto(object, member.index);
    }
    // Numbers and strings have no members, so they leave before the generic container view is
    // tried.
    if (isStringLike(object) || isNumeric(object)) {
        return {};
    }
    if (object.canView<QAssociativeIterable>()) {
        const QAssociativeIterable iterable = object.value<QAssociativeIterable>();
        return iterable.value(QVariant(member.name));
    }
    return {};
}

// Returns false for a value that can't be iterated and true with an empty list for an empty
// container, so callers can tell the two apart. Associative containers yield their keys, not their
// values: in key order for a QVariantMap, in no defined order for a QVariantHash.
bool iterate(const QVariant &value, QVariantList *items, bool includeStrings)
{
    items->clear();
    if (!value.isValid()) {
        return false;
    }
    switch (value.typeId()) {
    case QMetaType::QVariantList:
        *items = value.toList();
        return true;
    case QMetaType::QStringList: {
        const QStringList list = value.toStringList();
        items->reserve(list.size());
        for (const QString &s : list) {
            items->append(s);
        }
        return true;
    }
    case QMetaType::QVariantHash: {
        const QVariantHash hash = value.toHash();
        for (auto it = hash.cbegin(); it != hash.cend(); ++it) {
            items->append(it.key());
        }
        return true;
    }
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            items->append(it.key());
        }
        return true;
    }
    // A byte array is refused even when includeStrings is set; only QString and SafeString are
    // split into characters.
    case QMetaType::QByteArray:
        return false;
    default:
        break;
    }
    if (value.typeId() == QMetaType::QString || value.typeId() == qMetaTypeId<SafeString>()) {
        if (!includeStrings) {
            return false;
        }
        const QString text = toText(value);
        // Splits by UTF-16 code unit, so a character outside the basic plane yields two items.
        for (const QChar c : text) {
            items->append(QString(c));
        }
        return true;
    }
    if (value.canView<QSequentialIterable>()) {
        const QSequentialIterable iterable = value.value<QSequentialIterable>();
        for (const QVariant &item : iterable) {
            items->append(item);
        }
        return true;
    }
    if (value.canView<QAssociativeIterable>()) {
        const QAssociativeIterable iterable = value.value<QAssociativeIterable>();
        for (auto it = iterable.begin(); it != iterable.end(); ++it) {
            items->append(it.key());
        }
        return true;
    }
    return false;
}

// Numbers compare with numbers and strings with strings, with no conversion between the two: 1
// equals 1.0 and true, but not "1".
bool equals(const QVariant &left, const QVariant &right)
{
    // An invalid variant equals only another invalid one, so a missing value is never equal to 0
    // or to an empty string.
    if (!left.isValid() || !right.isValid()) {
        return !left.isValid() && !right.isValid();
    }
    if (isNumeric(left) && isNumeric(right)) {
        if (isFloating(left) || isFloating(right)) {
            return left.toDouble() == right.toDouble();
        }
        if (left.typeId() == QMetaType::ULongLong || right.typeId() == QMetaType::ULongLong) {
            return left.toULongLong() == right.toULongLong()
                && left.toLongLong() == right.toLongLong();
        }
        return left.toLongLong() == right.toLongLong();
    }
    if (isStringLike(left) && isStringLike(right)) {
        return toText(left) == toText(right);
    }
    // At this point just one side, or each side in a different way, is a number or a string.
    // Stopping here keeps QVariant's own comparison from converting one into the other.
    if (isNumeric(left) || isNumeric(right) || isStringLike(left) || isStringLike(right)) {
        return false;
    }
    QObject *a = nullptr;
    QObject *b = nullptr;
    // Compares identity, so a raw pointer and a QPointer to the same object are equal, as are two
    // null ones.
    if (toQObject(left, &a) && toQObject(right, &b)) {
        return a == b;
    }
    return left == right;
}

// A false result has two meanings, so callers must look at comparable: it stays true for "not
// less" and becomes false when the types have no common order, for example a number and a string.
bool lessThan(const QVariant &left, const QVariant &right, bool *comparable)
{
    *comparable = true;
    if (isNumeric(left) && isNumeric(right)) {
        if (isFloating(left) || isFloating(right)) {
            return left.toDouble() < right.toDouble();
        }
        return left.toLongLong() < right.toLongLong();
    }
    if (isStringLike(left) && isStringLike(right)) {
        // Strings are ordered by their UTF-16 code units and not by numeric value or locale, so
        // "10" is less than "9".
        return toText(left) < toText(right);
    }
    if (left.typeId() == QMetaType::QDateTime && right.typeId() == QMetaType::QDateTime) {
        return left.toDateTime() < right.toDateTime();
    }
    if (left.typeId() == QMetaType::QDate && right.typeId() == QMetaType::QDate) {
        return left.toDate() < right.toDate();
    }
    *comparable = false;
    return false;
}

// The meaning depends on the container: substring for strings, key for associative containers, and
// element, compared with equals, for sequences.
bool contains(const QVariant &container, const QVariant &item)
{
    if (!container.isValid()) {
        return false;
    }
    if (isStringLike(container)) {
        // An item that isn't a string is never found in a string, so 1 is not contained in "123";
        // the empty string is contained in every string.
        return isStringLike(item) && toText(container).contains(toText(item));
    }
    switch (container.typeId()) {
    case QMetaType::QVariantHash:
        return isStringLike(item) && container.toHash().contains(toText(item));
    case QMetaType::QVariantMap:
        return isStringLike(item) && container.toMap().contains(toText(item));
    default:
        break;
    }
    QVariantList items;
    // Strings were dealt with above, so false here means that the value isn't a container, and
    // nothing can be in it.
    if (!iterate(container, &items, false)) {
        return false;
    }
    for (const QVariant &candidate : std::as_const(items)) {
        if (equals(candidate, item)) {
            return true;
        }
    }
    return false;
}
}
