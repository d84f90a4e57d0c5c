#pragma once
// Exact arithmetic shared inside the framework: the painter, the colour
// schemes and the data grid (not for the other areas).
#include <QtGlobal>

namespace vxgraphics {

// num / den rounded to the nearest integer, halves to the even neighbour
// (den > 0), computed exactly.
inline int roundHalfEven(qint64 num, qint64 den)
{
    qint64 q = num / den, r = num % den;
    if (r < 0) { // floor division
        --q;
        r += den;
    }
    if (2 * r > den || (2 * r == den && (q & 1)))
        ++q;
    return int(q);
}

} // namespace vxgraphics
