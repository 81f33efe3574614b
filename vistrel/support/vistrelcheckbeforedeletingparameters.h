// A pending deletion of stored messages, as check-before-deleting plug-ins are told of it.
#pragma once

#include "vistrel/vistrel_export.h"

#include "olvenda/item.h"

#include <memory>

namespace Vistrel
{
class VistrelCheckBeforeDeletingParametersPrivate;

class VISTREL_EXPORT VistrelCheckBeforeDeletingParameters
{
public:
    // How the messages are to be deleted; the host gives the values other than Unknown their
    // meaning.
    enum DeleteType : quint8
    {
        Unknown = 0,
        DeleteMessages = 1,
        MoveToTrash = 2,
        ExpireMessages = 3,
    };

    VistrelCheckBeforeDeletingParameters();
    VistrelCheckBeforeDeletingParameters(const VistrelCheckBeforeDeletingParameters &other);
    VistrelCheckBeforeDeletingParameters &operator=(
        const VistrelCheckBeforeDeletingParameters &other);
    ~VistrelCheckBeforeDeletingParameters();

    [[nodiscard]] QList<Olvenda::Item> items() const;
    void setItems(const QList<Olvenda::Item> &items);
    [[nodiscard]] DeleteType deleteType() const;
    void setDeleteType(DeleteType type);

    // At least one item and a delete type.
    [[nodiscard]] bool isValid() const;
    // Same type and the same items in the same order.
    bool operator==(const VistrelCheckBeforeDeletingParameters &other) const;

private:
    std::unique_ptr<VistrelCheckBeforeDeletingParametersPrivate> d;
};
}
