/*
 * Holds a pending deletion as a value: a list of items and a delete type behind a private object.
 * Copies do not share that object, so changing one leaves the other as it was. A newly made object
 * has no items and the type Unknown, and is not valid until both have been set.
 */
#include "vistrelcheckbeforedeletingparameters.h"

namespace Vistrel
{
class VistrelCheckBeforeDeletingParametersPrivate
{
public:
    QList<Olvenda::Item> mListItems;
    VistrelCheckBeforeDeletingParameters::DeleteType mDeleteType
        = VistrelCheckBeforeDeletingParameters::Unknown;
};

VistrelCheckBeforeDeletingParameters::VistrelCheckBeforeDeletingParameters()
    : d(std::make_unique<VistrelCheckBeforeDeletingParametersPrivate>())
{ }

// No move operations are declared, so a move also ends up here and `other` keeps its private
// object; that is why d can be used without a null check.
VistrelCheckBeforeDeletingParameters::VistrelCheckBeforeDeletingParameters(
    const VistrelCheckBeforeDeletingParameters &other)
    : d(std::make_unique<VistrelCheckBeforeDeletingParametersPrivate>(*other.d))
{ }

VistrelCheckBeforeDeletingParameters &VistrelCheckBeforeDeletingParameters::operator=(
    const VistrelCheckBeforeDeletingParameters &other)
{
    if (this != &other) {
        *d = *other.d;
    }
    return *this;
}

VistrelCheckBeforeDeletingParameters::~VistrelCheckBeforeDeletingParameters() = default;

QList<Olvenda::Item> VistrelCheckBeforeDeletingParameters::items() const
{
    return d->mListItems;
}

void VistrelCheckBeforeDeletingParameters::setItems(const QList<Olvenda::Item> &items)
{
    d->mListItems = items;
}

VistrelCheckBeforeDeletingParameters::DeleteType
VistrelCheckBeforeDeletingParameters::deleteType() const
{
    return d->mDeleteType;
}

void VistrelCheckBeforeDeletingParameters::setDeleteType(DeleteType type)
{
    d->mDeleteType = type;
}

// Two items with the type Unknown fail, and so does MoveToTrash with an empty list.
bool VistrelCheckBeforeDeletingParameters::isValid() const
{
    return !d->mListItems.isEmpty() && d->mDeleteType != Unknown;
}

bool VistrelCheckBeforeDeletingParameters::operator==(
    const VistrelCheckBeforeDeletingParameters &other) const
{
    return d->mDeleteType == other.d->mDeleteType && d->mListItems == other.d->mListItems;
}
}
