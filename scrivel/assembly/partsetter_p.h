// Private to Scrivel: not installed, not part of its API (tests may include it).
// Not part of the API. The store-and-notify rule every property setter of the part records
// follows: only a real change is stored and announced, once, after storing.
#pragma once

namespace Scrivel::PartSetter
{
template <typename Q, typename T, typename Signal>
void assign(Q *q, T &field, const T &value, Signal signal)
{
    if (field == value) {
        return;
    }
    field = value;
    Q_EMIT(q->*signal)();
}
}
