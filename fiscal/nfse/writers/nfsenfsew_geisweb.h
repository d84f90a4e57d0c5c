#pragma once
// The RPS writer of the GeisWeb layout: a root Rps carrying the provider's
// namespace (the provider file's NameSpace setting), the RPS number and date,
// the service with its values, the provider, the taker, the generating body
// and the other taxes. The first elements carry Prefixo4, every later one
// Prefixo3.
#include "nfsenfsew.h"

#include <QString>

class TNFSeW_GeisWeb : public TNFSeWClass
{
  public:
    using TNFSeWClass::TNFSeWClass;

    QString NomeClasse() const override;
    // The digits of InfID.ID followed by ".xml"; the writer does not set it.
    QString ObterNomeArquivo() override;
    bool GerarXml() override;

  private:
    void GerarRps();
    void GerarServico();
    void GerarValores();
    void GerarPrestador();
    void GerarTomador();
    // One required element without ID, of minimum length 1.
    void Campo(TdfeTipoCampo tipo, const char *tag, int max, const QVariant &valor);
};
