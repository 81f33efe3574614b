/*
 * Checks how a theme is saved to and loaded from its hex string, and how themes, columns, rows and
 * items behave in memory. A Python script serves as a second implementation of the format: it
 * decodes what the theme writes and encodes JSON descriptions for the theme to read, so a mistake
 * shared by the theme's own reader and writer still shows. Data-driven tests cover limits and
 * conversions from older versions; the rest build themes by hand. Each test makes its own themes,
 * so their order does not matter.
 */
#include "rostrel/model/theme.h"
#include "testsupport/testenvironment.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <memory>

using namespace Rostrel::Core;
using Item = Theme::ContentItem;

namespace
{
// Blocks until the script ends, for at most 30 seconds. A timeout or a non-zero exit code prints
// the script's error output and gives an empty array, which decoded() turns into an empty object
// and loaded() into a false ok. Trimming drops the final newline, so the hex can go straight to
// the loader.
QByteArray python(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("python3"), QStringList { ZUVO_TEST_DATA("theme.py") } + args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        qWarning() << p.readAllStandardError();
        return {};
    }
    return p.readAllStandardOutput().trimmed();
}

// A key that is absent reads as 0, false or an empty string in the callers, because QJsonValue
// falls back to defaults instead of failing.
QJsonObject decoded(const QString &hex)
{
    return QJsonDocument::fromJson(python({ QStringLiteral("decode"), hex })).object();
}

// Loads a theme that the independent writer made from the description.
std::unique_ptr<Theme> loaded(const QByteArray &json, bool *ok)
{
    auto theme = std::make_unique<Theme>();
    const QString hex
        = QString::fromLatin1(python({ QStringLiteral("encode"), QString::fromUtf8(json) }));
    *ok = !hex.isEmpty() && theme->loadFromString(hex);
    // The theme is returned even when loading failed, so callers have to check ok before they look
    // at a column.
    return theme;
}

QList<int> types(const QList<Item *> &items)
{
    QList<int> ret;
    for (const Item *i : items) {
        ret << i->type();
    }
    return ret;
}

// Builds the JSON for one side of a row, each entry being a type and a flags word. items(2) gives
// [[1900546,0],[1900546,0]], two dates.
QByteArray items(int n, int type = Item::Date)
{
    QByteArray ret = "[";
    for (int i = 0; i < n; ++i) {
        ret += (i ? "," : "") + QByteArray("[") + QByteArray::number(type) + ",0]";
    }
    return ret + "]";
}
}

class ThemeTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void savedLayout()
    {
        Theme theme(QStringLiteral("Classic"), QStringLiteral("Columns"), true);
        // No colour is set along with this mode, so the saved colour below is the fallback grey
        // and not a value given here.
        theme.setGroupHeaderBackgroundMode(Theme::CustomColor);
        theme.setGroupHeaderBackgroundStyle(Theme::RoundedRect);
        theme.setViewHeaderPolicy(Theme::NeverShowHeader);
        theme.setIconSize(22);
        auto *column = new Theme::Column;
        column->setLabel(QStringLiteral("Subject"));
        column->setPixmapName(QStringLiteral("mail-mark-unread"));
        column->setIsSenderOrReceiver(true);
        column->setMessageSorting(SortOrder::SortMessagesBySubject);
        column->setCurrentWidth(240.5);
        auto *row = new Theme::Row;
        auto *subject = new Item(Item::Subject);
        subject->setBold(true);
        subject->setUseCustomColor(true);
        subject->setCustomColor(QColor(255, 0, 0));
        // A row, column or theme that accepts a part takes it over, which is why nothing here is
        // deleted by hand.
        QVERIFY(row->addLeftItem(subject));
        QVERIFY(row->addRightItem(new Item(Item::Size)));
        QVERIFY(column->addMessageRow(row));
        auto *header = new Theme::Row;
        header->addLeftItem(new Item(Item::GroupHeaderLabel));
        column->addGroupHeaderRow(header);
        QVERIFY(theme.addColumn(column));
        theme.addColumn(new Theme::Column);

        const QString hex = theme.saveToString();
        const QJsonObject o = decoded(hex);
        QCOMPARE(o.value(QStringLiteral("version")).toInt(), 0x1019);
        QCOMPARE(o.value(QStringLiteral("mode")).toInt(), 2);
        // A colour is stored as spec, alpha, red, green, blue, with 16 bits per channel. Index 2
        // is red: the 8-bit value 127 (0x7F) widens to 127 * 257 = 32639 (0x7F7F).
        QCOMPARE(o.value(QStringLiteral("color")).toArray().at(2).toInt(), 127 * 257);
        QCOMPARE(o.value(QStringLiteral("style")).toInt(), 2);
        QCOMPARE(o.value(QStringLiteral("policy")).toInt(), 1);
        QCOMPARE(o.value(QStringLiteral("iconSize")).toInt(), 22);
        QCOMPARE(o.value(QStringLiteral("end")).toInt(), 0xBABE);
        QCOMPARE(o.value(QStringLiteral("trailing")).toInt(), 0);
        const QJsonArray columns = o.value(QStringLiteral("columns")).toArray();
        QCOMPARE(columns.count(), 2);
        const QJsonObject c = columns.at(0).toObject();
        QCOMPARE(c.value(QStringLiteral("label")).toString(), QStringLiteral("Subject"));
        QCOMPARE(c.value(QStringLiteral("pixmap")).toString(), QStringLiteral("mail-mark-unread"));
        QCOMPARE(c.value(QStringLiteral("sor")).toBool(), true);
        QCOMPARE(c.value(QStringLiteral("sorting")).toInt(), 6);
        // The runtime pair holds the current visibility at index 0 and the current width at index
        // 1.
        QCOMPARE(c.value(QStringLiteral("runtime")).toArray().at(1).toDouble(), 240.5);
        const QJsonArray left = c.value(QStringLiteral("messageRows"))
                                    .toArray()
                                    .at(0)
                                    .toObject()
                                    .value(QStringLiteral("left"))
                                    .toArray();
        QCOMPARE(left.at(0).toArray().at(0).toInt(), int(Item::Subject));
        // An item is stored as type, flags, colour; both setters above must end up as bits in the
        // one flags word.
        QCOMPARE(left.at(0).toArray().at(1).toInt(), Item::IsBold | Item::UseCustomColor);
        QCOMPARE(left.at(0).toArray().at(2).toArray().at(1).toInt(), 0xffff); // alpha
        QCOMPARE(c.value(QStringLiteral("groupRows")).toArray().count(), 1);

        // The decoder has confirmed the layout; reading the same string back now checks the
        // theme's own loader against it.
        Theme back;
        QVERIFY(back.loadFromString(hex));
        QCOMPARE(back.name(), QStringLiteral("Classic"));
        QCOMPARE(back.iconSize(), 22);
        QCOMPARE(back.columns().count(), 2);
        const Item *item = back.column(0)->messageRows().first()->leftItems().first();
        QVERIFY(item->isBold());
        QVERIFY(item->useCustomColor());
        QCOMPARE(item->customColor(), QColor(255, 0, 0));
        QCOMPARE(back.column(0)->currentWidth(), 240.5);
    }

    // A theme without columns can still be written, but the loader refuses the result.
    // isStorable() tells this beforehand, so a caller can ask it before saving something that
    // could not be read again.
    void defaultThemeDoesNotLoad()
    {
        Theme theme;
        theme.setName(QStringLiteral("empty"));
        QVERIFY(!theme.isStorable());
        const QJsonObject o = decoded(theme.saveToString());
        QCOMPARE(o.value(QStringLiteral("mode")).toInt(), 1);
        // Spec 0 marks an invalid colour: none was set, and the mode is not the custom one that
        // brings in the grey fallback.
        QCOMPARE(o.value(QStringLiteral("color")).toArray().at(0).toInt(), 0);
        QCOMPARE(o.value(QStringLiteral("style")).toInt(), 7);
        QCOMPARE(o.value(QStringLiteral("iconSize")).toInt(), 16);
        QCOMPARE(o.value(QStringLiteral("columns")).toArray().count(), 0);
        Theme back;
        QVERIFY(!back.loadFromString(theme.saveToString()));
    }

    // Each row names just what departs from a valid theme, and the script fills in the rest. Most
    // limits are tested in pairs, the last accepted value next to the first refused one. Versions
    // are decimal because JSON has no hex numbers: 4115 is 0x1013, the oldest accepted, and 4122
    // is 0x101A, one past the current 0x1019.
    void load_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("loads");
        QTest::newRow("one plain column") << QByteArray("{}") << true;
        QTest::newRow("version 0x1012") << QByteArray(R"({"version": 4114})") << false;
        QTest::newRow("version 0x101A") << QByteArray(R"({"version": 4122})") << false;
        QTest::newRow("version 0x1013") << QByteArray(R"({"version": 4115})") << true;
        QTest::newRow("mode 3") << QByteArray(R"({"mode": 3})") << false;
        QTest::newRow("mode -1") << QByteArray(R"({"mode": -1})") << false;
        QTest::newRow("style 8") << QByteArray(R"({"style": 8})") << false;
        QTest::newRow("policy 2") << QByteArray(R"({"policy": 2})") << false;
        QTest::newRow("no column") << QByteArray(R"({"columns": []})") << false;
        // 49 copies of "{}," and a closing "{}" make 50 columns, the most a theme may have; the
        // next row repeats 50 times and gets 51.
        QTest::newRow("50 columns")
            << QByteArray(R"({"columns": [)" + QByteArray("{},").repeated(49) + "{}]}") << true;
        QTest::newRow("51 columns")
            << QByteArray(R"({"columns": [)" + QByteArray("{},").repeated(50) + "{}]}") << false;
        QTest::newRow("column sorting 11")
            << QByteArray(R"({"columns": [{"sorting": 11}]})") << true;
        QTest::newRow("column sorting 12")
            << QByteArray(R"({"columns": [{"sorting": 12}]})") << false;
        QTest::newRow("50 message rows")
            << QByteArray(R"({"columns": [{"messageRowsCount": 50, "messageRows": [)"
                   + QByteArray("{},").repeated(49) + "{}]}]}")
            << true;
        // The count is given separately from the list, so the data can claim 51 rows with none
        // behind it. The same goes for the counts of -1.
        QTest::newRow("51 group header rows")
            << QByteArray(R"({"columns": [{"groupRowsCount": 51, "groupRows": []}]})") << false;
        QTest::newRow("row count -1")
            << QByteArray(R"({"columns": [{"messageRowsCount": -1}]})") << false;
        QTest::newRow("50 left items")
            << QByteArray(R"({"columns": [{"messageRows": [{"left": )" + items(50) + "}]}]}")
            << true;
        QTest::newRow("51 right items")
            << QByteArray(R"({"columns": [{"messageRows": [{"right": )" + items(51) + "}]}]}")
            << false;
        QTest::newRow("item count -1")
            << QByteArray(R"({"columns": [{"messageRows": [{"leftCount": -1}]}]})") << false;
        // 4718615 is 0x480017. The low 16 bits hold the kind, here 0x17 = 23, which the loader
        // does not know; a subject, 2949121 or 0x2D0001, has kind 1.
        QTest::newRow("item kind 23")
            << QByteArray(R"({"columns": [{"messageRows": [{"left": [[4718615, 0]]}]}]})") << false;
        QTest::newRow("item type 0")
            << QByteArray(R"({"columns": [{"messageRows": [{"right": [[0, 0]]}]}]})") << false;
        // The loader accepts this although applicableToGroupHeaderItems() is false for a subject,
        // as rowsAndItems() shows. That rule must not become a reason to refuse a stored theme.
        QTest::newRow("subject in a group header row")
            << QByteArray(R"({"columns": [{"groupRows": [{"left": [[2949121, 0]]}]}]})") << true;
        // Too wide is not an error: the theme loads and the width is replaced, as loadedValues()
        // checks. Below -1, the value of a column with no width yet, loading fails instead.
        QTest::newRow("width 20000")
            << QByteArray(R"({"columns": [{"runtime": [1, 20000.0]}]})") << true;
        QTest::newRow("width -2") << QByteArray(R"({"columns": [{"runtime": [1, -2.0]}]})")
                                  << false;
        // NaN compares false with any bound, so a check written as "less than the minimum or
        // greater than the maximum" would let it pass. It needs a test of its own in the loader.
        QTest::newRow("width NaN")
            << QByteArray(R"({"columns": [{"runtime": [1, NaN]}]})") << false;
    }
    void load()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, loads);
        bool ok = false;
        loaded(json, &ok);
        QCOMPARE(ok, loads);
    }

    // Covers input that loads but is corrected on the way in, and fields that older versions do
    // not hold.
    void loadedValues()
    {
        bool ok = false;
        auto t = loaded(
            R"({"iconSize": 7, "columns": [{"runtime": [0, 20000.0], "messageRows": [{"left": [[4849672, 12345, [0,0,0,0,0]], [2949121, 4, [0,0,0,0,0]], [2949121, 4, [1,65535,65535,0,0]]]}]}]})",
            &ok);
        QVERIFY(ok);
        // An icon size outside 8 to 64 falls back to 16, here from 7; a width of 20000 becomes
        // 100. The loop below shows that 8 and 64 themselves are kept.
        QCOMPARE(t->iconSize(), 16);
        QCOMPARE(t->column(0)->currentWidth(), 100.0);
        QVERIFY(!t->column(0)->currentlyVisible());
        const QList<Item *> &left = t->column(0)->messageRows().first()->leftItems();
        QVERIFY(left.at(0)->isBold() == bool(12345 & Item::IsBold)); // flags kept as stored
        // Both subjects carry the same flags value 4. The first has colour spec 0, so the custom
        // colour is switched off; the second has spec 1 and red 65535, which narrows to 255.
        QVERIFY(!left.at(1)->useCustomColor()); // invalid colour: custom colour dropped
        QVERIFY(left.at(2)->useCustomColor());
        QCOMPARE(left.at(2)->customColor(), QColor(255, 0, 0));

        for (int size : { 8, 64, 65 }) {
            t = loaded(QByteArray(R"({"iconSize": )") + QByteArray::number(size) + "}", &ok);
            QVERIFY(ok);
            QCOMPARE(t->iconSize(), size == 65 ? 16 : size);
        }

        // 0x1013: no icon size and no runtime data stored; visibility follows the default.
        t = loaded(R"({"version": 4115, "iconSize": 33, "columns": [{"visible": false}]})", &ok);
        QVERIFY(ok);
        QCOMPARE(t->iconSize(), 16);
        QVERIFY(!t->column(0)->currentlyVisible());
        QCOMPARE(t->column(0)->currentWidth(), -1.0);
        // 0x1015 stores the icon size, 0x1016 has no pixmap name: the bool follows the label.
        t = loaded(R"({"version": 4117, "iconSize": 33})", &ok);
        QVERIFY(ok);
        QCOMPARE(t->iconSize(), 33);
        t = loaded(
            R"({"version": 4118, "columns": [{"label": "L", "visible": false, "sor": true}]})",
            &ok);
        QVERIFY(ok);
        QCOMPARE(t->column(0)->label(), QStringLiteral("L"));
        QVERIFY(t->column(0)->pixmapName().isEmpty());
        // The two flags have opposite values on purpose: if the reader looked for a pixmap name in
        // this version, it would be out of step and these would come out wrong.
        QVERIFY(!t->column(0)->visibleByDefault());
        QVERIFY(t->column(0)->isSenderOrReceiver());
    }

    void conversions_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QList<int>>("left");
        // An attachment icon followed by a date. Both version rows use this same side, so the
        // stored version alone decides whether an invitation icon is put between them.
        const QByteArray attachmentDate = R"("left": [[4849672, 0], [1900546, 0]])";
        QTest::newRow("0x1018 gains an invitation icon")
            << QByteArray(
                   R"({"version": 4120, "columns": [{"messageRows": [{)" + attachmentDate + "}]}]}")
            << QList<int> { Item::AttachmentIcon, Item::InvitationIcon, Item::Date };
        QTest::newRow("0x1019 unchanged") << QByteArray(
            R"({"version": 4121, "columns": [{"messageRows": [{)" + attachmentDate + "}]}]}")
                                          << QList<int> { Item::AttachmentIcon, Item::Date };
        QTest::newRow("a lone attachment icon is never converted")
            << QByteArray(
                   R"({"version": 4115, "columns": [{"messageRows": [{"left": [[4849672, 0]]}]}]})")
            << QList<int> { Item::AttachmentIcon };
        // A full side stays full: the conversion must not make a theme that cannot load again.
        QTest::newRow("conversion clamps at 50") << QByteArray(
            R"({"version": 4120, "columns": [{"messageRows": [{"left": [[4849672, 0],)"
            + items(47).mid(1).chopped(1) + ",[4849672, 0]]}]}]}")
                                                 << QList<int> { -50 };
    }
    void conversions()
    {
        QFETCH(QByteArray, json);
        QFETCH(QList<int>, left);
        bool ok = false;
        auto t = loaded(json, &ok);
        QVERIFY(ok);
        const QList<Item *> &got = t->column(0)->messageRows().first()->leftItems();
        // A negative first entry is a marker, not a type: it gives the expected item count, so -50
        // means 50 items, and saves listing them all.
        if (left.first() < 0) {
            // The stored side has 1 + 47 + 1 = 49 items with an attachment icon at each end. The
            // first one gains an invitation icon at index 1, making 50; the last gets none, as
            // that would be the 51st, and so stays at the end.
            QCOMPARE(got.count(), -left.first());
            QCOMPARE(got.at(1)->type(), Item::InvitationIcon);
            QCOMPARE(got.last()->type(), Item::AttachmentIcon);
            Theme again;
            QVERIFY(again.loadFromString(t->saveToString()));
        } else {
            QCOMPARE(types(got), left);
        }
        // Runs for both branches. An icon added by the conversion has to vanish when disabled
        // instead of being drawn softened; rows without one pass through untouched.
        for (const Item *i : got) {
            if (i->type() == Item::InvitationIcon) {
                QVERIFY(i->hideWhenDisabled());
                QVERIFY(!i->softenByBlending());
            }
        }
    }

    // Below 0x1016 a column is recognised by its label and given sorting 9. From 0x1016 on the
    // stored sorting stands, even under the same label, and other labels are left alone in either
    // case.
    void unreadColumnConversion_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("sorting");
        QTest::newRow("0x1015, Unread") << 0x1015 << QStringLiteral("Unread") << 9;
        QTest::newRow("0x1015, other label") << 0x1015 << QStringLiteral("Subject") << 0;
        QTest::newRow("0x1016, Unread") << 0x1016 << QStringLiteral("Unread") << 0;
    }
    void unreadColumnConversion()
    {
        QFETCH(int, version);
        QFETCH(QString, label);
        QFETCH(int, sorting);
        bool ok = false;
        // arg() prints the version in decimal, 0x1015 as 4117, which is what JSON needs.
        auto t = loaded(QStringLiteral(R"({"version": %1, "columns": [{"label": "%2"}]})")
                            .arg(version)
                            .arg(label)
                            .toUtf8(),
            &ok);
        QVERIFY(ok);
        QCOMPARE(int(t->column(0)->messageSorting()), sorting);
    }

    // Beyond 50 a theme never loads again, so such a theme is not built in the first place.
    void limits()
    {
        Theme::Row row;
        for (int i = 0; i < Theme::MaxStoredCount; ++i) {
            QVERIFY(row.addLeftItem(new Item(Item::Date)));
        }
        // The extras live on the stack because a refused part stays with the caller. If a
        // container accepted one, it would later delete an object it must not.
        Item extra(Item::Size);
        QVERIFY(!row.addLeftItem(&extra));
        QVERIFY(!row.insertLeftItem(0, &extra));
        QCOMPARE(row.leftItems().count(), 50);
        // The limit holds for each side by itself: with 50 items on the left, the right side still
        // takes one. Message rows and group header rows are likewise counted apart below.
        QVERIFY(row.addRightItem(new Item(Item::Size)));

        Theme::Column column;
        for (int i = 0; i < Theme::MaxStoredCount; ++i) {
            QVERIFY(column.addMessageRow(new Theme::Row));
        }
        Theme::Row extraRow;
        QVERIFY(!column.addMessageRow(&extraRow));
        QVERIFY(!column.insertMessageRow(3, &extraRow));
        QVERIFY(column.addGroupHeaderRow(new Theme::Row));

        Theme theme;
        theme.setName(QStringLiteral("wide"));
        for (int i = 0; i < Theme::MaxStoredCount; ++i) {
            QVERIFY(theme.addColumn(new Theme::Column));
        }
        Theme::Column extraColumn;
        QVERIFY(!theme.addColumn(&extraColumn));
        QVERIFY(!theme.insertColumn(0, &extraColumn));
        // Exactly 50 columns is still storable, and the reload proves that the in-memory limit and
        // the loader's limit agree.
        QVERIFY(theme.isStorable());
        Theme back;
        QVERIFY(back.loadFromString(theme.saveToString()));
    }

    void rowsAndItems()
    {
        Theme::Row row;
        auto *a = new Item(Item::AttachmentIcon);
        auto *b = new Item(Item::Subject);
        row.addLeftItem(a);
        row.insertLeftItem(0, b);
        // An index past the end appends, so 99 puts the date last in a row of two.
        row.insertLeftItem(99, new Item(Item::Date));
        QCOMPARE(types(row.leftItems()),
            (QList<int> { Item::Subject, Item::AttachmentIcon, Item::Date }));
        QVERIFY(row.containsTextItems());
        // Removing hands the item back to the caller, who then has to delete it; the row no longer
        // does.
        row.removeLeftItem(b);
        delete b;
        Theme::Row copy(row);
        // With b gone, a is first. The copy must hold items of its own, or both rows would delete
        // the same one.
        QVERIFY(copy.leftItems().first() != a);
        QCOMPARE(types(copy.leftItems()), types(row.leftItems()));

        QVERIFY(a->canBeDisabled());
        QVERIFY(a->isIcon());
        QVERIFY(!a->displaysText());
        QVERIFY(Item(Item::Subject).displaysLongText());
        QVERIFY(Item(Item::ImportantIcon).isClickable());
        QVERIFY(Item(Item::HorizontalSpacer).isSpacer());
        QVERIFY(Item::applicableToGroupHeaderItems(Item::Date));
        QVERIFY(!Item::applicableToGroupHeaderItems(Item::Subject));
        QCOMPARE(Item::description(Item::SenderOrReceiver), QStringLiteral("Sender/Receiver"));
        QCOMPARE(Item::description(Item::Type(0x480017)), QStringLiteral("Unknown"));
    }

    // Copies of a theme share the width and visibility of their columns until one of them
    // detaches, so a resize in one shows in the other.
    void sharedRuntimeData()
    {
        Theme theme;
        auto *column = new Theme::Column;
        column->setVisibleByDefault(false);
        theme.addColumn(column);
        Theme copy(theme);
        copy.column(0)->setCurrentWidth(333);
        QCOMPARE(theme.column(0)->currentWidth(), 333.0);
        copy.resetColumnSizes();
        // The reset went through the copy but also clears the original's width; -1 means that no
        // width is set.
        QCOMPARE(theme.column(0)->currentWidth(), -1.0);
        copy.detach();
        copy.column(0)->setCurrentWidth(10);
        // After detach() the copy writes to its own data, and the original keeps -1 instead of
        // taking over the 10.
        QCOMPARE(theme.column(0)->currentWidth(), -1.0);
        QVERIFY(!copy.column(0)->currentlyVisible());
        theme.column(0)->detach(); // unshared now: stays as it is
        QCOMPARE(theme.column(0)->runtimeData()->referenceCount(), 1);
    }

    void columnsAndLook()
    {
        Theme theme;
        QStringList labels { QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C") };
        for (const QString &l : labels) {
            auto *c = new Theme::Column;
            c->setLabel(l);
            theme.addColumn(c);
        }
        auto order = [&theme]() {
            QString s;
            for (const Theme::Column *c : theme.columns()) {
                s += c->label();
            }
            return s;
        };
        // The target is the index the column has after the move: taking A out of ABC leaves BC,
        // and inserting it at 2 gives BCA.
        theme.moveColumn(0, 2);
        QCOMPARE(order(), QStringLiteral("BCA"));
        theme.moveColumn(2, 0);
        QCOMPARE(order(), QStringLiteral("ABC"));
        // With three columns the last valid target is 2, so 3 leaves the order as it was. column()
        // answers an index out of range with null.
        theme.moveColumn(1, 3);
        QCOMPARE(order(), QStringLiteral("ABC"));
        QCOMPARE(theme.column(-1), nullptr);
        QCOMPARE(theme.column(3), nullptr);

        theme.setGroupHeaderBackgroundMode(Theme::CustomColor);
        // Custom mode with no valid colour set falls back to mid grey. A colour set before the
        // mode, as in the second theme, must survive the switch.
        QCOMPARE(theme.groupHeaderBackgroundColor(), QColor(127, 127, 127));
        Theme other;
        other.setGroupHeaderBackgroundColor(Qt::red);
        other.setGroupHeaderBackgroundMode(Theme::CustomColor);
        QCOMPARE(other.groupHeaderBackgroundColor(), QColor(Qt::red));

        // The first request fills the cache with 30 pixmaps, and setting the size it already has
        // keeps them.
        QVERIFY(theme.pixmap(Theme::PixmapExpanded));
        QCOMPARE(theme.pixmapCacheSize(), 30);
        theme.setIconSize(16);
        QCOMPARE(theme.pixmapCacheSize(), 30);
        theme.setIconSize(100);
        // 100 is out of range and ends up as 16, the size already in use, yet the cache is emptied
        // all the same.
        QCOMPARE(theme.pixmapCacheSize(), 0);
        QCOMPARE(theme.iconSize(), 16);
        theme.setIconSize(24);
        // A null pixmap is accepted because the icon may not be installed where the test runs; if
        // there is one, it must have the new size.
        QCOMPARE(theme.pixmap(Theme::PixmapRead)->isNull()
                || theme.pixmap(Theme::PixmapRead)->width() == 24,
            true);

        QCOMPARE(
            Theme::enumerateViewHeaderPolicyOptions().first().second, int(Theme::NeverShowHeader));
        // Eight styles match the loader, which takes the default style 7 and refuses 8.
        QCOMPARE(Theme::enumerateGroupHeaderBackgroundStyles().count(), 8);
        QCOMPARE(Theme::enumerateGroupHeaderBackgroundStyles().last().first,
            QStringLiteral("Styled Joined Rectangles"));
    }
};

ZUVO_TEST_GUI_MAIN(ThemeTest)
#include "tst_theme.moc"
