// Private to Vistrel: not installed, not part of its API (tests may include it).
// Inside the viewer only: what the viewer does with its view when it goes while the view prints.
#pragma once

class QWebEngineView;

namespace Vistrel
{
// The engine does not survive a view destroyed while it prints that view. When `view` prints for
// a PrintMessage, it leaves its window (hidden, without parent) and is deleted once the engine
// reports; returns whether it did.
bool deferViewDeletionWhilePrinting(QWebEngineView *view);
}
