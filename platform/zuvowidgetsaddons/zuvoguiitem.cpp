/*
 * Holds the look of a button as a value that can be copied and later applied to a real
 * QPushButton. Each item allocates its own private struct, and copying duplicates that struct, so
 * changing one item leaves its copies alone. assign() reads the item through its getters and sets
 * everything on the button once; no link remains, so later changes to the item need another call.
 */
#include "zuvoguiitem.h"

#include <QPushButton>

class ZuvoGuiItemPrivate
{
public:
    QString mText;
    QString mIconName;
    QString mToolTip;
    QString mWhatsThis;
    bool mEnabled = true;
};

ZuvoGuiItem::ZuvoGuiItem()
    : d(std::make_unique<ZuvoGuiItemPrivate>())
{ }

ZuvoGuiItem::ZuvoGuiItem(
    const QString &text, const QString &iconName, const QString &toolTip, const QString &whatsThis)
    : d(std::make_unique<ZuvoGuiItemPrivate>())
{
    d->mText = text;
    d->mIconName = iconName;
    d->mToolTip = toolTip;
    d->mWhatsThis = whatsThis;
}

ZuvoGuiItem::ZuvoGuiItem(const ZuvoGuiItem &other)
    : d(std::make_unique<ZuvoGuiItemPrivate>(*other.d))
{ }

ZuvoGuiItem &ZuvoGuiItem::operator=(const ZuvoGuiItem &other)
{
    // d is const and cannot point to another struct, so assignment copies the contents into the
    // existing one.
    if (this != &other) {
        *d = *other.d;
    }
    return *this;
}

ZuvoGuiItem::~ZuvoGuiItem() = default;

QString ZuvoGuiItem::text() const
{
    return d->mText;
}

// Drops a single & and turns && into one &, so "&Save && Quit" gives "Save & Quit". A lone & at
// the end vanishes as well.
QString ZuvoGuiItem::plainText() const
{
    QString result;
    const QString &t = d->mText;
    for (int i = 0; i < t.size(); ++i) {
        if (t.at(i) == QLatin1Char('&')) {
            if (i + 1 < t.size() && t.at(i + 1) == QLatin1Char('&')) {
                result += QLatin1Char('&');
                // Steps over the second & of the pair, which would otherwise be read as a new
                // marker.
                ++i;
            }
            continue;
        }
        result += t.at(i);
    }
    return result;
}

void ZuvoGuiItem::setText(const QString &text)
{
    d->mText = text;
}

QString ZuvoGuiItem::iconName() const
{
    return d->mIconName;
}

void ZuvoGuiItem::setIconName(const QString &iconName)
{
    d->mIconName = iconName;
}

QIcon ZuvoGuiItem::icon() const
{
    // An empty name gives a null icon, so assign() also clears an icon the button had before.
    return d->mIconName.isEmpty() ? QIcon() : QIcon::fromTheme(d->mIconName);
}

bool ZuvoGuiItem::hasIcon() const
{
    return !d->mIconName.isEmpty();
}

QString ZuvoGuiItem::toolTip() const
{
    return d->mToolTip;
}

void ZuvoGuiItem::setToolTip(const QString &toolTip)
{
    d->mToolTip = toolTip;
}

QString ZuvoGuiItem::whatsThis() const
{
    return d->mWhatsThis;
}

void ZuvoGuiItem::setWhatsThis(const QString &whatsThis)
{
    d->mWhatsThis = whatsThis;
}

bool ZuvoGuiItem::isEnabled() const
{
    return d->mEnabled;
}

void ZuvoGuiItem::setEnabled(bool enabled)
{
    d->mEnabled = enabled;
}

void ZuvoGuiItem::assign(QPushButton *button, const ZuvoGuiItem &item)
{
    if (!button) {
        return;
    }
    button->setText(item.text());
    button->setIcon(item.icon());
    button->setToolTip(item.toolTip());
    button->setWhatsThis(item.whatsThis());
    button->setEnabled(item.isEnabled());
}
