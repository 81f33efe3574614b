/*
 * Builds a new item on each call from a label passed through zuvoi18n() and an icon name; nothing
 * is cached here. The ampersand in a label marks the letter used as its keyboard mnemonic.
 */
#include "zuvostandardguiitem.h"

#include "zuvoi18n/zuvoi18n.h"

namespace ZuvoStandardGuiItem
{
ZuvoGuiItem ok()
{
    return ZuvoGuiItem(zuvoi18n("&OK"), QStringLiteral("dialog-ok"));
}

ZuvoGuiItem cancel()
{
    return ZuvoGuiItem(zuvoi18n("&Cancel"), QStringLiteral("dialog-cancel"));
}

ZuvoGuiItem cont()
{
    // The mnemonic is o, not C, so it does not clash with cancel() in the same dialog.
    return ZuvoGuiItem(zuvoi18n("C&ontinue"), QStringLiteral("arrow-right"));
}

ZuvoGuiItem del()
{
    return ZuvoGuiItem(zuvoi18n("&Delete"), QStringLiteral("edit-delete"));
}

ZuvoGuiItem discard()
{
    // Shares its icon with del() and remove(), so only the label tells the three apart.
    return ZuvoGuiItem(zuvoi18n("&Discard"), QStringLiteral("edit-delete"));
}

ZuvoGuiItem overwrite()
{
    return ZuvoGuiItem(zuvoi18n("&Overwrite"), QStringLiteral("document-save-as"));
}

ZuvoGuiItem remove()
{
    return ZuvoGuiItem(zuvoi18n("&Remove"), QStringLiteral("edit-delete"));
}

ZuvoGuiItem saveAs()
{
    return ZuvoGuiItem(zuvoi18n("Save &As..."), QStringLiteral("document-save-as"));
}

ZuvoGuiItem save()
{
    return ZuvoGuiItem(zuvoi18n("&Save"), QStringLiteral("document-save"));
}

ZuvoGuiItem close()
{
    return ZuvoGuiItem(zuvoi18n("&Close"), QStringLiteral("window-close"));
}

ZuvoGuiItem apply()
{
    return ZuvoGuiItem(zuvoi18n("&Apply"), QStringLiteral("dialog-ok-apply"));
}

ZuvoGuiItem yes()
{
    // The icons of yes() and no() are those of ok() and cancel().
    return ZuvoGuiItem(zuvoi18n("&Yes"), QStringLiteral("dialog-ok"));
}

ZuvoGuiItem no()
{
    return ZuvoGuiItem(zuvoi18n("&No"), QStringLiteral("dialog-cancel"));
}
}
