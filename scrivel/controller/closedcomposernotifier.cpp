/*
 * Creates the one ClosedComposerNotifier on first use and hands out its address.
 */
#include "closedcomposernotifier.h"

using namespace Scrivel;

ClosedComposerNotifier::ClosedComposerNotifier() = default;

ClosedComposerNotifier *ClosedComposerNotifier::self()
{
    static ClosedComposerNotifier notifier;
    return &notifier;
}

#include "moc_closedcomposernotifier.cpp"
