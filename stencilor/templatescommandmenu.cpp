/*
 * Builds a menu of template commands from static tables and turns a chosen entry into signals.
 * setType() picks the submenus and rebuilds the menu: fillMenu() makes an empty top menu, then
 * fillSubMenus() adds a submenu for each wanted table. Triggering an entry calls
 * slotInsertCommand(), which announces the command and then looks up the text to insert. The
 * tables are tied together by the numbers of the Command enum, and the state shared between the
 * steps sits in the private object.
 */
#include "templatescommandmenu.h"
#include "stencilor_debug.h"

#include "zuvoi18n/zuvoi18n.h"
#include "zuvoxmlgui/zuvoactionmenu.h"

#include <QAction>
#include <QMap>
#include <QMenu>
#include <QPointer>

using namespace Stencilor;

namespace
{
// Ties a command to the text it inserts. adjust is handed on as the adjustCursor argument of
// insertCommand().
struct CommandText
{
    TemplatesCommandMenu::Command command;
    const char *text;
    int adjust;
};

// Searched from the top by slotInsertCommand(), which stops at the first match, so a command needs
// one row here to insert anything. Entries that take an argument end in an empty pair of quotes
// and have -1: one character back from the end of %INSERT="" lies between the quotes, where the
// argument is typed. The others have 0. The texts are read as Latin-1.
const CommandText commandTexts[] = {
    { TemplatesCommandMenu::CDiscard, "%-", 0 },
    { TemplatesCommandMenu::CREM, "%REM=\"\"", -1 },
    { TemplatesCommandMenu::CINSERT, "%INSERT=\"\"", -1 },
    { TemplatesCommandMenu::CSYSTEM, "%SYSTEM=\"\"", -1 },
    { TemplatesCommandMenu::CQUOTEPIPE, "%QUOTEPIPE=\"\"", -1 },
    { TemplatesCommandMenu::CQUOTE, "%QUOTE", 0 },
    { TemplatesCommandMenu::CQHEADERS, "%QHEADERS", 0 },
    { TemplatesCommandMenu::CHEADERS, "%HEADERS", 0 },
    { TemplatesCommandMenu::CTEXTPIPE, "%TEXTPIPE=\"\"", -1 },
    { TemplatesCommandMenu::CMSGPIPE, "%MSGPIPE=\"\"", -1 },
    { TemplatesCommandMenu::CBODYPIPE, "%BODYPIPE=\"\"", -1 },
    { TemplatesCommandMenu::CCLEARPIPE, "%CLEARPIPE=\"\"", -1 },
    { TemplatesCommandMenu::CTEXT, "%TEXT", 0 },
    { TemplatesCommandMenu::CTOADDR, "%TOADDR", 0 },
    { TemplatesCommandMenu::CTONAME, "%TONAME", 0 },
    { TemplatesCommandMenu::CFROMADDR, "%FROMADDR", 0 },
    { TemplatesCommandMenu::CFROMNAME, "%FROMNAME", 0 },
    { TemplatesCommandMenu::CFULLSUBJECT, "%FULLSUBJECT", 0 },
    { TemplatesCommandMenu::CMSGID, "%MSGID", 0 },
    { TemplatesCommandMenu::COHEADER, "%OHEADER=\"\"", -1 },
    { TemplatesCommandMenu::CHEADER, "%HEADER=\"\"", -1 },
    { TemplatesCommandMenu::COTOADDR, "%OTOADDR", 0 },
    { TemplatesCommandMenu::COTONAME, "%OTONAME", 0 },
    { TemplatesCommandMenu::COFROMADDR, "%OFROMADDR", 0 },
    { TemplatesCommandMenu::COFROMNAME, "%OFROMNAME", 0 },
    { TemplatesCommandMenu::COFULLSUBJECT, "%OFULLSUBJECT", 0 },
    { TemplatesCommandMenu::COMSGID, "%OMSGID", 0 },
    { TemplatesCommandMenu::CDATEEN, "%DATEEN", 0 },
    { TemplatesCommandMenu::CDATESHORT, "%DATESHORT", 0 },
    { TemplatesCommandMenu::CDATE, "%DATE", 0 },
    { TemplatesCommandMenu::CDOW, "%DOW", 0 },
    { TemplatesCommandMenu::CTIMELONGEN, "%TIMELONGEN", 0 },
    { TemplatesCommandMenu::CTIMELONG, "%TIMELONG", 0 },
    { TemplatesCommandMenu::CTIME, "%TIME", 0 },
    { TemplatesCommandMenu::CODATEEN, "%ODATEEN", 0 },
    { TemplatesCommandMenu::CODATESHORT, "%ODATESHORT", 0 },
    { TemplatesCommandMenu::CODATE, "%ODATE", 0 },
    { TemplatesCommandMenu::CODOW, "%ODOW", 0 },
    { TemplatesCommandMenu::COTIMELONGEN, "%OTIMELONGEN", 0 },
    { TemplatesCommandMenu::COTIMELONG, "%OTIMELONG", 0 },
    { TemplatesCommandMenu::COTIME, "%OTIME", 0 },
    { TemplatesCommandMenu::CBLANK, "%BLANK", 0 },
    { TemplatesCommandMenu::CNOP, "%NOP", 0 },
    { TemplatesCommandMenu::CCLEAR, "%CLEAR", 0 },
    { TemplatesCommandMenu::CDEBUG, "%DEBUG", 0 },
    { TemplatesCommandMenu::CDEBUGOFF, "%DEBUGOFF", 0 },
    { TemplatesCommandMenu::CTOFNAME, "%TOFNAME", 0 },
    { TemplatesCommandMenu::CTOLNAME, "%TOLNAME", 0 },
    { TemplatesCommandMenu::CFROMFNAME, "%FROMFNAME", 0 },
    { TemplatesCommandMenu::CFROMLNAME, "%FROMLNAME", 0 },
    { TemplatesCommandMenu::COTOFNAME, "%OTOFNAME", 0 },
    { TemplatesCommandMenu::COTOLNAME, "%OTOLNAME", 0 },
    { TemplatesCommandMenu::COFROMFNAME, "%OFROMFNAME", 0 },
    { TemplatesCommandMenu::COFROMLNAME, "%OFROMLNAME", 0 },
    { TemplatesCommandMenu::CCURSOR, "%CURSOR", 0 },
    { TemplatesCommandMenu::CCCADDR, "%CCADDR", 0 },
    { TemplatesCommandMenu::CCCNAME, "%CCNAME", 0 },
    { TemplatesCommandMenu::CCCFNAME, "%CCFNAME", 0 },
    { TemplatesCommandMenu::CCCLNAME, "%CCLNAME", 0 },
    { TemplatesCommandMenu::COCCADDR, "%OCCADDR", 0 },
    { TemplatesCommandMenu::COCCNAME, "%OCCNAME", 0 },
    { TemplatesCommandMenu::COCCFNAME, "%OCCFNAME", 0 },
    { TemplatesCommandMenu::COCCLNAME, "%OCCLNAME", 0 },
    { TemplatesCommandMenu::COADDRESSEESADDR, "%OADDRESSEESADDR", 0 },
    { TemplatesCommandMenu::CSIGNATURE, "%SIGNATURE", 0 },
    { TemplatesCommandMenu::CFORCEDPLAIN, "%FORCEDPLAIN", 0 },
    { TemplatesCommandMenu::CFORCEDHTML, "%FORCEDHTML", 0 },
    { TemplatesCommandMenu::CDICTIONARYLANGUAGE, "%DICTIONARYLANGUAGE=\"\"", -1 },
    { TemplatesCommandMenu::CLANGUAGE, "%LANGUAGE=\"\"", -1 },
};

// One menu entry before translation. The tables keep the English literals, and translate() runs on
// them while the submenu is being filled.
struct MenuRow
{
    const char *context; // null: translated without context
    const char *label;
    // The number of a Command value, cast back in fillSubMenus(). The compiler does not check it
    // against the enum, so a renumbered command must be changed here too.
    int command;
};

// The numbers lead to the commandTexts rows for the message being answered or forwarded: "Date"
// has 37, which is CODATE and inserts %ODATE. The order of rows does not matter, as the entries
// are sorted later.
const MenuRow originalMessageRows[] = {
    { nullptr, "Quoted Message Text", 6 },
    { nullptr, "Message Text as Is", 13 },
    { nullptr, "Message Id", 27 },
    { nullptr, "Date", 37 },
    { nullptr, "Date in Short Format", 36 },
    { nullptr, "Date in C Locale", 35 },
    { nullptr, "Day of Week", 38 },
    { nullptr, "Time", 41 },
    { nullptr, "Time in Long Format", 40 },
    { nullptr, "Time in C Locale", 39 },
    { nullptr, "To Field Address", 22 },
    { nullptr, "To Field Name", 23 },
    { nullptr, "To Field First Name", 51 },
    { nullptr, "To Field Last Name", 52 },
    { nullptr, "CC Field Address", 60 },
    { nullptr, "CC Field Name", 61 },
    { nullptr, "CC Field First Name", 62 },
    { nullptr, "CC Field Last Name", 63 },
    { nullptr, "From Field Address", 24 },
    { nullptr, "From Field Name", 25 },
    { nullptr, "From Field First Name", 53 },
    { nullptr, "From Field Last Name", 54 },
    { nullptr, "Addresses of all recipients", 64 },
    { "Template value for subject of the message", "Subject", 26 },
    { nullptr, "Quoted Headers", 7 },
    { nullptr, "Headers as Is", 8 },
    { nullptr, "Header Content", 20 },
    { nullptr, "Reply as Quoted Plain Text", 66 },
    { nullptr, "Reply as Quoted HTML Text", 67 },
};

// Many labels are the same as in originalMessageRows but stand for other commands: "Date" is 30
// here, which is CDATE and inserts %DATE. They do not clash because each submenu is sorted in a
// map of its own.
const MenuRow currentMessageRows[] = {
    { nullptr, "Date", 30 },
    { nullptr, "Date in Short Format", 29 },
    { nullptr, "Date in C Locale", 28 },
    { nullptr, "Day of Week", 31 },
    { nullptr, "Time", 34 },
    { nullptr, "Time in Long Format", 33 },
    { nullptr, "Time in C Locale", 32 },
    { nullptr, "To Field Address", 14 },
    { nullptr, "To Field Name", 15 },
    { nullptr, "To Field First Name", 47 },
    { nullptr, "To Field Last Name", 48 },
    { nullptr, "CC Field Address", 56 },
    { nullptr, "CC Field Name", 57 },
    { nullptr, "CC Field First Name", 58 },
    { nullptr, "CC Field Last Name", 59 },
    { nullptr, "From Field Address", 16 },
    { nullptr, "From field Name", 17 },
    { nullptr, "From Field First Name", 49 },
    { nullptr, "From Field Last Name", 50 },
    { "Template subject command.", "Subject", 18 },
    { nullptr, "Header Content", 21 },
};

// These commands insert texts with an empty pair of quotes, to be filled with the command line to
// run.
const MenuRow externalRows[] = {
    { nullptr, "Pipe Original Message Body and Insert Result as Quoted Text", 5 },
    { nullptr, "Pipe Original Message Body and Insert Result as Is", 9 },
    { nullptr, "Pipe Original Message with Headers and Insert Result as Is", 10 },
    { nullptr, "Pipe Current Message Body and Insert Result as Is", 11 },
    { nullptr, "Pipe Current Message Body and Replace with Result", 12 },
};

// A context string is part of the key for looking up the translation, so changing its wording
// detaches the existing translations of that label.
const MenuRow miscRows[] = {
    { "Inserts user signature, also known as footer, into message", "Signature", 65 },
    { nullptr, "Insert File Content", 3 },
    { "All characters, up to and including the next newline, are discarded without performing any "
      "macro expansion",
        "Discard to Next Line", 1 },
    { nullptr, "Template Comment", 2 },
    { nullptr, "No Operation", 43 },
    { nullptr, "Clear Generated Message", 44 },
    { nullptr, "Cursor position", 55 },
    { nullptr, "Blank text", 42 },
    { nullptr, "Dictionary Language", 68 },
    { nullptr, "Language", 69 },
};

// Offered when the Debug flag is set and the environment asks for it as well; see fillSubMenus().
const MenuRow debugRows[] = {
    { nullptr, "Turn Debug On", 45 },
    { nullptr, "Turn Debug Off", 46 },
};

// Chooses the lookup with or without context, since a null context must not reach zuvoi18nc().
QString translate(const char *context, const char *text)
{
    return context ? zuvoi18nc(context, text) : zuvoi18n(text);
}
}

class Stencilor::TemplatesCommandMenuPrivate
{
public:
    // Becomes null by itself if the menu is deleted elsewhere, so menu() and fillSubMenus() can
    // test it instead of using a dangling pointer.
    QPointer<ZuvoActionMenu> menu;
    TemplatesCommandMenu::MenuTypes type = TemplatesCommandMenu::Default;
    // True once the submenus are in place; setType() clears it to have them built again.
    bool wasInitialized = false;
};

TemplatesCommandMenu::TemplatesCommandMenu(QObject *parent)
    : QObject(parent)
    , d(new TemplatesCommandMenuPrivate)
{ }

TemplatesCommandMenu::~TemplatesCommandMenu() = default;

// Replaces the top menu with an empty one. Deleting a null pointer does nothing, so the first call
// needs no test. The entries come from fillSubMenus(), which does its work while wasInitialized is
// false.
void TemplatesCommandMenu::fillMenu()
{
    delete d->menu;
    d->menu = new ZuvoActionMenu(zuvoi18n("Insert Command"), this);
}

void TemplatesCommandMenu::fillSubMenus()
{
    // A second call would add the same submenus again, and without a top menu there is nothing to
    // add them to.
    if (d->wasInitialized || !d->menu) {
        return;
    }
    d->wasInitialized = true;

    // Adds one submenu from a table. The row count is passed along because the array has become a
    // plain pointer here.
    auto addSubMenu = [this](const QString &title, const MenuRow *rows, std::size_t count) {
        auto subMenu = new ZuvoActionMenu(title, d->menu);
        d->menu->addAction(subMenu);
        // Keyed by the translated label so that the menu reads alphabetically in every language.
        QMap<QString, int> sorted;
        // The map sorts by label: the rows Date, Date in Short Format and Date in C Locale come
        // out in English as Date, Date in C Locale, Date in Short Format. Labels within one table
        // must stay distinct after translation, because an equal key replaces the earlier command.
        for (std::size_t i = 0; i < count; ++i) {
            sorted.insert(translate(rows[i].context, rows[i].label), rows[i].command);
        }
        for (auto it = sorted.cbegin(); it != sorted.cend(); ++it) {
            auto action = new QAction(it.key(), subMenu);
            const auto cmd = static_cast<Command>(it.value());
            // cmd is captured by value, as the loop variable is gone when the entry is triggered.
            connect(action, &QAction::triggered, this, [this, cmd]() { slotInsertCommand(cmd); });
            subMenu->addAction(action);
        }
    };

    // Submenus appear in the order of these tests. A type of CurrentMessage | Misc is 2 + 8 = 10;
    // the tests for 2 and 8 succeed, so the menu gets Current Message and then Miscellaneous.
    if (d->type & ReplyForwardMessage) {
        addSubMenu(
            zuvoi18n("Original Message"), originalMessageRows, std::size(originalMessageRows));
    }
    if (d->type & CurrentMessage) {
        addSubMenu(zuvoi18n("Current Message"), currentMessageRows, std::size(currentMessageRows));
    }
    if (d->type & External) {
        addSubMenu(
            zuvoi18n("Process with External Programs"), externalRows, std::size(externalRows));
    }
    if (d->type & Misc) {
        addSubMenu(zuvoi18nc("Miscellaneous template commands menu", "Miscellaneous"), miscRows,
            std::size(miscRows));
    }
    // The flag alone is not enough, although Default contains it: VEXA_DEBUGGING must also be set
    // to a non-empty value when the menu is filled.
    if ((d->type & Debug) && !qEnvironmentVariableIsEmpty("VEXA_DEBUGGING")) {
        addSubMenu(
            zuvoi18nc("Debug template commands menu", "Debug"), debugRows, std::size(debugRows));
    }
}

QMenu *TemplatesCommandMenu::menu() const
{
    // Null until fillMenu() or setType() has run, so callers must test the result.
    return d->menu ? d->menu->menu() : nullptr;
}

TemplatesCommandMenu::MenuTypes TemplatesCommandMenu::type() const
{
    return d->type;
}

// Rebuilds even when the type is unchanged. The flag must be cleared and the new top menu made
// before fillSubMenus() runs, or it would return early or add to the old menu. Callers should
// fetch menu() again afterwards.
void TemplatesCommandMenu::setType(MenuTypes type)
{
    d->type = type;
    d->wasInitialized = false;
    fillMenu();
    fillSubMenus();
}

void TemplatesCommandMenu::slotInsertCommand(Command cmd)
{
    // Sent before the lookup, so listeners to this overload hear of a command even when it has no
    // text.
    Q_EMIT insertCommand(cmd);
    for (const CommandText &entry : commandTexts) {
        if (entry.command == cmd) {
            // For CINSERT this sends %INSERT="" with -1, after the signal carrying the enum value.
            Q_EMIT insertCommand(QString::fromLatin1(entry.text), entry.adjust);
            return;
        }
    }
    qCDebug(STENCILOR_LOG) << "Unknown template command index:" << int(cmd);
}
