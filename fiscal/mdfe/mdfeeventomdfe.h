#pragma once
// Events of an authorised manifest (cancellation, closure, inclusion of a
// driver or of a DF-e, payment of the transport operation, confirmation of
// the service and change of its payment): the request written as
// eventoMDFe, the reader of a stored event or of the authority's answer,
// and the loading of a stored event back into the request.
#include "dfeconversao.h"
#include "dfeconversaoevento.h"
#include "dfegerador.h"
#include "dfeleitor.h"
#include "dfesignature.h"
#include "mdfemodais.h" // TinfPagCollection
#include "vuzevedideduvuv.h"

#include <QDateTime>
#include <QString>
#include <cstdint>

namespace mdfe {

// A document included by the event "Inclusao DF-e".
class TInfDocCollectionItem
{
  public:
    int cMunDescarga = 0;
    QString xMunDescarga;
    QString chNFe;
};
class TInfDocCollection : public VUZEvEdidedUvuv<TInfDocCollectionItem>
{
};

// Trips of a payment event.
class TInfViagens
{
  public:
    int qtdViagens = 0;
    int nroViagem = 0;
};

class TDetEvento
{
  public:
    QString descEvento; // as read back; the writer writes the type's own
    QString nProt;      // protocol of the manifest
    QDateTime dtEnc;    // closure date
    int cUF = 0;        // state of the closure
    int cMun = 0;       // municipality of the closure
    QString xJust;      // cancellation reason
    QString xNome;      // driver
    QString CPF;        // driver
    int cMunCarrega = 0;
    QString xMunCarrega;
    TInfDocCollection infDoc;
    TInfViagens infViagens;
    TinfPagCollection infPag;
    TdfeIndicador indEncPorTerceiro = indNao;
};

class TInfEvento
{
  public:
    QString Id; // set by the writer
    TdfeTipoAmbiente tpAmb = taProducao;
    QString CNPJ; // the author's CNPJ or CPF
    QString chMDFe;
    QDateTime dhEvento;
    TdfeTpEvento tpEvento = teNaoMapeado;
    int nSeqEvento = 0;
    QString versaoEvento; // as read back from a stored event
    TDetEvento detEvento;

    // The receiving body: the code given, or when it is 0 the state of the
    // key (its first two digits; 0 when they are no digits).
    int cOrgao() const;
    void setcOrgao(int valor) { m_cOrgao = valor; }
    // Six-digit code of the type; empty when the type has none.
    QString TipoEvento() const;
    // The type's description as the events write it; empty for a type
    // without one.
    QString DescEvento() const;

  private:
    int m_cOrgao = 0;
};

// The authority's answer to one event.
class TRetInfEvento
{
  public:
    QString Id;
    TdfeTipoAmbiente tpAmb = taProducao;
    QString verAplic;
    int cOrgao = 0;
    int cStat = 0;
    QString xMotivo;
    QString chMDFe;
    TdfeTpEvento tpEvento = teNaoMapeado;
    QString xEvento;
    int nSeqEvento = 0;
    QString CNPJDest; // carried; the manifest's answers have none
    QString emailDest;
    QDateTime dhRegEvento;
    QString nProt;
    QString XML;         // the infEvento block as read
    QString NomeArquivo; // the saved procEventoMDFe, set by the sender
};

class TRetInfEventoCollectionItem
{
  public:
    TRetInfEvento RetInfEvento;
};
class TRetInfEventoCollection : public VUZEvEdidedUvuv<TRetInfEventoCollectionItem>
{
};

class TInfEventoCollectionItem
{
  public:
    TInfEvento InfEvento;
    TSignature signature;
    TRetInfEvento RetInfEvento;
};
class TInfEventoCollection : public VUZEvEdidedUvuv<TInfEventoCollectionItem>
{
};

// Copies the payments (at most maximo of them; all for a negative one),
// each with its components, advance and bank data, and its instalments
// only when it is paid in instalments.
void CopiarInfPag(const TinfPagCollection &de, TinfPagCollection &para, int maximo = -1);

// The request.
class TEventoMDFe
{
  public:
    TEventoMDFe() = default;
    TEventoMDFe(const TEventoMDFe &) = delete;
    TEventoMDFe &operator=(const TEventoMDFe &) = delete;

    TGerador Gerador;
    int64_t idLote = 0; // for the sender; not written here
    TInfEventoCollection Evento;
    QString Versao = QStringLiteral("3.00");

    // Writes the first event into Gerador.ArquivoFormatoXML and sets its
    // Id. True when no alert was raised; the text is complete either way.
    bool GerarXML();
    // Reads a stored event (eventoMDFe, procEventoMDFe) and appends it as a
    // new event, with the first answer it holds. True when it was read.
    bool LerXMLFromString(const QString &AXML);

  private:
    void GerarDetalhe(const TInfEvento &ev);
};

// Reader of a stored event or of the authority's answer.
class TRetEventoMDFe
{
  public:
    TRetEventoMDFe() = default;
    TRetEventoMDFe(const TRetEventoMDFe &) = delete;
    TRetEventoMDFe &operator=(const TRetEventoMDFe &) = delete;

    TLeitor Leitor; // the caller puts the text into Leitor.Arquivo
    int64_t idLote = 0;
    QString versao;
    TdfeTipoAmbiente tpAmb = taProducao; // of the last answer entry
    QString verAplic;
    int cOrgao = 0;
    int cStat = 0; // of the last answer entry
    QString xMotivo;
    QString XML; // carried for the caller
    TRetInfEventoCollection retEvento;
    TInfEvento InfEvento; // the event the text holds
    TSignature signature;

    // Reads the event and the answer the text holds. False when it holds
    // neither, or when the text is broken (never an exception); what was
    // read until then stays.
    bool LerXml();

  private:
    void LerEvento();
    void LerRespostas();
};

} // namespace mdfe
