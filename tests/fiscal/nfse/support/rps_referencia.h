#pragma once
// The reference RPS set every layout's writer tests write, and the fixed
// moment they run at. Each case fills a fresh TNFSe; the provider's own
// details (layout, prefixes) are the test's.
#include "dateutils.h"
#include "nfsenfse.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

namespace rpsreferencia {

// The moment of the set: the RPS are issued then and the test clock stands there.
QDateTime Momento();

struct TCasoRps
{
    QString nome;
    std::function<void(TNFSe &)> preencher;
};

// "empresa": company taker with full address and contact, three service
// items, ISS withheld, an intermediary, a construction site, two installments.
// "cpf": a person as taker, no address, Simples Nacional optant.
// "exterior": a taker abroad (UF "EX") with a municipal registration only.
// "substituto": a cancelled RPS that replaces another, without a taker.
const std::vector<TCasoRps> &Casos();
const TCasoRps &Caso(const QString &nome);

// The clock of the set for the life of a test.
class RelogioReferencia
{
  public:
    RelogioReferencia() : m_relogio(Momento()) {}

  private:
    rtl::TestClock m_relogio;
};

} // namespace rpsreferencia
