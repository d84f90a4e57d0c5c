#pragma once
// The CF-e XML writer: turns one TCFe into the sale data the commercial
// application hands to the SAT device (SomenteDadosVenda) or into the full
// CF-e as the device returns it. It writes no XML declaration, no namespace
// and no signature of its own (a signed model gets its signature back), and
// it never raises for bad data: every problem becomes an alert line of the
// generator, and GerarXml is true only when the alert list is empty.
//
// The alert list is never cleared here: alerts of an earlier call on the
// same writer stay and count.
#include "dfeconversao.h"
#include "dfegerador.h"

#include "currency.h"

#include <QString>

namespace dfeCFe {
class TCFe;
class TDetCollectionItem;
class TobsFiscoCollection;
class TISSQN;
} // namespace dfeCFe

namespace dfeCFeW {

// The document writers' shared option set; this writer reads
// AjustarTagNro, GerarTagAssinatura and ValidarListaServicos.
class TGeradorOpcoes
{
  public:
    bool AjustarTagNro = true; // short numeric street numbers padded to three digits
    bool GerarTagIPIparaNaoTributado = true;
    bool GerarTXTSimultaneamente = false;
    bool NormatizarMunicipios = false;
    TdfeTagAssinatura GerarTagAssinatura = taSomenteSeAssinada;
    QString PathArquivoMunicipios;
    bool ValidarInscricoes = false;
    bool ValidarListaServicos = false;
};

// What the sale and the cancellation writers share: the generator, set to
// pass over the CF-e's levels that carry no data of their own, the option
// set, and whether only the sale data are written.
class TEscritorCFe
{
  public:
    TEscritorCFe(const TEscritorCFe &) = delete;
    TEscritorCFe &operator=(const TEscritorCFe &) = delete;

    TGerador Gerador;
    TGeradorOpcoes Opcoes;

  protected:
    TEscritorCFe();
    ~TEscritorCFe() = default;

    bool m_somenteDadosVenda = false;
    bool Completo() const { return !m_somenteDadosVenda; }
};

class TCFeW : public TEscritorCFe
{
  public:
    explicit TCFeW(dfeCFe::TCFe &ACFe);

    dfeCFe::TCFe &CFe; // not owned

    // The document into Gerador.ArquivoFormatoXML (emptied first).
    bool GerarXml(bool SomenteDadosVenda);

  private:
    // versaoDadosEnt at or above (Desde) / at or below (Ate) the version
    // given in hundredths.
    bool Desde(int centesimos) const;
    bool Ate(int centesimos) const;

    void GerarInfCFe();
    void GerarIde();
    void GerarEmit();
    void GerarEnderEmit();
    void GerarDest();
    void GerarEntrega();
    void GerarTotal();
    void GerarPgto();
    void GerarInfAdic();
    void GerarObsFisco(const dfeCFe::TobsFiscoCollection &lista, const QString &IDLista,
                       const QString &IDGrupo, const QString &IDTexto);

    // Items and their taxes (dfecfewdet.cpp).
    void GerarDet();
    void GerarProd(dfeCFe::TDetCollectionItem &item);
    void GerarImposto(const dfeCFe::TDetCollectionItem &item);
    void GerarICMS(const dfeCFe::TDetCollectionItem &item);
    void GerarPIS(const dfeCFe::TDetCollectionItem &item);
    void GerarPISST(const dfeCFe::TDetCollectionItem &item);
    void GerarCOFINS(const dfeCFe::TDetCollectionItem &item);
    void GerarCOFINSST(const dfeCFe::TDetCollectionItem &item);
    void GerarISSQN(const dfeCFe::TDetCollectionItem &item);
    static bool TemISSQN(const dfeCFe::TISSQN &iss);

    // A field written in full mode only.
    void wCampoCompleto(TdfeTipoCampo Tipo, const QString &ID, const QString &TAG, int min, int max,
                        int ocorrencias, const QVariant &valor, const QString &Descricao = QString());
    void AlertarOcorrencias(const QString &ID, const QString &TAG, const QString &Descricao, int maximo);
};

} // namespace dfeCFeW

using TCFeW = dfeCFeW::TCFeW;
