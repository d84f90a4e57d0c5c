#pragma once
// The RPS writer of the Giap layout: a small notaFiscal document with
// lower-camel-case elements and no namespace, the provider's RPS data and
// address, the taker, and one service line made from the RPS totals (the
// model's service items are not written).
#include "nfsenfsew.h"

#include <QString>

class TNFSeW_Giap : public TNFSeWClass
{
  public:
    using TNFSeWClass::TNFSeWClass;

    QString NomeClasse() const override;
    // The digits of InfID.ID (the RPS number and series) followed by ".xml".
    QString ObterNomeArquivo() override;
    bool GerarXml() override;

  private:
    void GerarDadosPrestador();
    void GerarDadosTomador();
    void GerarDetalheServico();
    void GerarItem();
    // One required element without ID, of minimum length 1.
    void Campo(TdfeTipoCampo tipo, const char *tag, int max, const QVariant &valor);
};
