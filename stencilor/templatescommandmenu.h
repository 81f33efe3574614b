// The menu of percent commands that template editors offer, and the text each command inserts.
#pragma once

#include "stencilor/stencilor_export.h"

#include <QFlags>
#include <QObject>

#include <memory>

// Forward declarations are enough here, as the header uses these types through pointers alone.
class QMenu;

namespace Stencilor
{
class TemplatesCommandMenuPrivate;

class STENCILOR_EXPORT TemplatesCommandMenu : public QObject
{
    Q_OBJECT
public:
    // Each value is one bit, so several can be combined and tested separately with &.
    enum MenuType : quint8
    {
        ReplyForwardMessage = 1,
        CurrentMessage = 2,
        External = 4,
        Misc = 8,
        // Takes effect when the environment variable VEXA_DEBUGGING is non-empty as well.
        Debug = 16,
        // 1 + 2 + 4 + 8 + 16 = 31.
        Default = ReplyForwardMessage | CurrentMessage | External | Misc | Debug,
    };
    Q_ENUM(MenuType)
    Q_DECLARE_FLAGS(MenuTypes, MenuType)
    Q_FLAG(MenuTypes)

    enum Command : quint8
    {
        // The menu tables in the .cpp file repeat these values as bare numbers: 6 there means
        // CQUOTE. Renumbering or inserting a value in the middle needs the tables changed with it;
        // a new command also needs a row in commandTexts.
        CDiscard = 1,
        CREM = 2,
        CINSERT = 3,
        CSYSTEM = 4,
        CQUOTEPIPE = 5,
        CQUOTE = 6,
        CQHEADERS = 7,
        CHEADERS = 8,
        CTEXTPIPE = 9,
        CMSGPIPE = 10,
        CBODYPIPE = 11,
        CCLEARPIPE = 12,
        CTEXT = 13,
        CTOADDR = 14,
        CTONAME = 15,
        CFROMADDR = 16,
        CFROMNAME = 17,
        CFULLSUBJECT = 18,
        CMSGID = 19,
        COHEADER = 20,
        CHEADER = 21,
        COTOADDR = 22,
        COTONAME = 23,
        COFROMADDR = 24,
        COFROMNAME = 25,
        COFULLSUBJECT = 26,
        COMSGID = 27,
        CDATEEN = 28,
        CDATESHORT = 29,
        CDATE = 30,
        CDOW = 31,
        CTIMELONGEN = 32,
        CTIMELONG = 33,
        CTIME = 34,
        CODATEEN = 35,
        CODATESHORT = 36,
        CODATE = 37,
        CODOW = 38,
        COTIMELONGEN = 39,
        COTIMELONG = 40,
        COTIME = 41,
        CBLANK = 42,
        CNOP = 43,
        CCLEAR = 44,
        CDEBUG = 45,
        CDEBUGOFF = 46,
        CTOFNAME = 47,
        CTOLNAME = 48,
        CFROMFNAME = 49,
        CFROMLNAME = 50,
        COTOFNAME = 51,
        COTOLNAME = 52,
        COFROMFNAME = 53,
        COFROMLNAME = 54,
        CCURSOR = 55,
        CCCADDR = 56,
        CCCNAME = 57,
        CCCFNAME = 58,
        CCCLNAME = 59,
        COCCADDR = 60,
        COCCNAME = 61,
        COCCFNAME = 62,
        COCCLNAME = 63,
        COADDRESSEESADDR = 64,
        CSIGNATURE = 65,
        CFORCEDPLAIN = 66,
        CFORCEDHTML = 67,
        CDICTIONARYLANGUAGE = 68,
        CLANGUAGE = 69,
    };
    Q_ENUM(Command)

    explicit TemplatesCommandMenu(QObject *parent = nullptr);
    // Defined in the .cpp file, where the private class is complete, as unique_ptr needs to delete
    // it.
    ~TemplatesCommandMenu() override;

    void fillMenu();
    // Does nothing without a top menu or when the submenus are already there.
    void fillSubMenus();
    [[nodiscard]] QMenu *menu() const;

    [[nodiscard]] MenuTypes type() const;
    // Discards the current menu and builds a new one.
    void setType(MenuTypes type);

public Q_SLOTS:
    void slotInsertCommand(Stencilor::TemplatesCommandMenu::Command cmd);

Q_SIGNALS:
    // Both overloads are sent for a command with a known text, this one first. A connection by
    // member pointer has to name the overload it wants.
    void insertCommand(Stencilor::TemplatesCommandMenu::Command cmd);
    void insertCommand(const QString &cmd, int adjustCursor);

private:
    std::unique_ptr<TemplatesCommandMenuPrivate> const d;
};
}

// Lets two MenuType values joined with | give a MenuTypes, as setType() takes.
Q_DECLARE_OPERATORS_FOR_FLAGS(Stencilor::TemplatesCommandMenu::MenuTypes)
