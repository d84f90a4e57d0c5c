#pragma once
// The decimal character of a layout that writes its decimals with a comma:
// set on the writer's generator for one generation and given back on every
// way out, so the generator's own setting never leaks into the next layout.
#include "dfegerador.h"

#include <QChar>

namespace nfsenfsew {

class TDecimalDoLeiaute
{
  public:
    TDecimalDoLeiaute(TGerador &g, QChar decimal) : m_gerador(g), m_anterior(g.Opcoes.DecimalChar)
    {
        g.Opcoes.DecimalChar = decimal;
    }
    ~TDecimalDoLeiaute() { m_gerador.Opcoes.DecimalChar = m_anterior; }
    TDecimalDoLeiaute(const TDecimalDoLeiaute &) = delete;
    TDecimalDoLeiaute &operator=(const TDecimalDoLeiaute &) = delete;

  private:
    TGerador &m_gerador;
    QChar m_anterior;
};

} // namespace nfsenfsew
