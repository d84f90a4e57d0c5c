#pragma once
// NF-e events: the batch request sent to the event service (envEvento, one
// signed evento per item), the reader of the service's answer and of a stored
// procEventoNFe, and the loading of such a stored event back into the batch.
// Correction letters, cancellations, recipient manifests, EPEC, extension
// requests, delivery proofs and interested parties share the one model; each
// type writes its own subset of the details.
#include "currency.h"
#include "dfeconversaonfe.h"
#include "dfegerador.h"
#include "dfeleitor.h"
#include "dfenfe.h" // TautXMLCollection
#include "dfesignature.h"
#include "vuzevedideduvuv.h"

#include <QDateTime>
#include <QString>
#include <cstdint>

// Recipient of an EPEC.
class TDestinatario
{
  public:
    QString UF;
    QString CNPJCPF;
    QString idEstrangeiro;
    QString IE;
};

// One item of an extension request.
class TitemPedidoCollectionItem
{
  public:
    rtl::Currency qtdeItem;
    int numItem = 0;
};
class TitemPedidoCollection : public VUZEvEdidedUvuv<TitemPedidoCollectionItem>
{
};

class TDetEvento
{
  public:
    QString descEvento;
    QString xCorrecao;
    QString nProt;
    QString xJust;
    int cOrgaoAutor = 0;
    TdfeTpAutor tpAutor = tau1;
    QString verAplic;
    QDateTime dhEmi;
    TdfeTpNF tpNF = tnEntrada;
    QString IE;
    TDestinatario Destinatario;
    rtl::Currency vNF;
    rtl::Currency vICMS;
    rtl::Currency vST;
    TitemPedidoCollection itemPedido;
    QString idPedidoCancelado;
    QString chNFeRef;
    QDateTime dhEntrega;
    QString nDoc;
    QString xNome;
    double latGPS = 0;
    double longGPS = 0;
    QString hashComprovante;
    QDateTime dhHashComprovante;
    QString nProtEvento;
    TautXMLCollection autXML;
    TdfeTpAutorizacao tpAutorizacao = autNaoPermite;

    const QString &xCondUso() const { return m_xCondUso; }
    // Stores the text; an empty one stores the fixed conditions of use of
    // the correction letter instead.
    void SetxCondUso(const QString &valor);
    // The fixed conditions of use of the correction letter (525 characters).
    static QString CondicoesDeUsoCCe();

  private:
    QString m_xCondUso;
};

class TInfEvento
{
  public:
    QString Id; // computed by the writer
    TdfeTipoAmbiente tpAmb = taProducao;
    QString CNPJ; // the author's CNPJ or CPF, with or without punctuation
    QString chNFe;
    QDateTime dhEvento;
    TdfeTpEvento tpEvento = teNaoMapeado;
    int nSeqEvento = 0;
    QString verEvento; // as read back; the writer writes the batch's Versao
    TDetEvento DetEvento;

    // The stored code or, when that is 0, the state code at the head of the key.
    int cOrgao() const;
    void setcOrgao(int valor) { m_cOrgao = valor; }
    // Fixed description of the event type; empty for a type without one.
    QString DescEvento() const;
    // Six-digit code of the event type.
    QString TipoEvento() const;

  private:
    int m_cOrgao = 0;
};

class TRetchNFePendCollectionItem
{
  public:
    QString chNFePend;
};
class TRetchNFePendCollection : public VUZEvEdidedUvuv<TRetchNFePendCollectionItem>
{
};

// The service's result for one event.
class TRetInfEvento
{
  public:
    QString Id;
    QString NomeArquivo; // the stored procEventoNFe, set by the event operation
    TdfeTipoAmbiente tpAmb = taProducao;
    QString verAplic;
    int cOrgao = 0;
    int cStat = 0;
    QString xMotivo;
    QString chNFe;
    TdfeTpEvento tpEvento = teNaoMapeado;
    QString xEvento;
    int nSeqEvento = 0;
    QString CNPJDest; // CNPJDest or, when absent, CPFDest
    QString emailDest;
    int cOrgaoAutor = 0;
    QDateTime dhRegEvento;
    QString nProt;
    TRetchNFePendCollection RetchNFePend;
    QString XML; // the result's infEvento element, with the UTF-8 declaration in front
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
    TSignature Signature;
    TRetInfEvento RetInfEvento;
    QString XML; // the event text the item was loaded from
};
class TInfEventoCollection : public VUZEvEdidedUvuv<TInfEventoCollectionItem>
{
};

// The event batch.
class TEventoNFe
{
  public:
    TEventoNFe();
    TEventoNFe(const TEventoNFe &) = delete;
    TEventoNFe &operator=(const TEventoNFe &) = delete;

    TGerador Gerador;
    qint64 idLote = 0;
    TInfEventoCollection InfEvento;
    QString Versao; // versao of envEvento, evento and detEvento, and verEvento

    // Writes the batch into Gerador.ArquivoFormatoXML; sets every event's Id.
    // True when the writer raised no alert; the text is complete either way.
    bool GerarXML();
    // Appends one event read from a stored procEventoNFe (or a bare event)
    // with its signature and result; the item is appended even when the text
    // cannot be read. True when it was read.
    bool LerXMLFromString(const QString &AXML);

  private:
    void GerarDetalhes(const TInfEvento &evento);
    void GerarDestinatarioEPEC(const TInfEvento &evento);
    // cOrgaoAutor, tpAutor and verAplic of the events written by their author's system.
    void GerarAutor(const TDetEvento &det);
};

// The answer of the event service, or a stored event read back.
class TRetEventoNFe
{
  public:
    TRetEventoNFe() = default;
    TRetEventoNFe(const TRetEventoNFe &) = delete;
    TRetEventoNFe &operator=(const TRetEventoNFe &) = delete;

    qint64 idLote = 0;
    QString versao;
    TdfeTipoAmbiente tpAmb = taProducao;
    QString verAplic;
    TLeitor Leitor; // the caller puts the text into Leitor.Arquivo
    int cStat = 0;
    int cOrgao = 0;
    QString xMotivo;
    TRetInfEventoCollection RetInfEvento;
    TInfEvento InfEvento; // the event itself, when the text holds one
    TSignature Signature;
    QString XML; // the text given, when set by its owner

    // False when the text holds neither an event nor an answer, or on any
    // error while reading; what was read before the error stays.
    bool LerXml();

  private:
    void LerEvento();
    void LerResultados();
};
