#pragma once
// The distribution of documents of interest by the national environment: the
// request (by the last NSU received, by one NSU or by one access key) and the
// answer, whose packages (docZip: Base64 of a gzip-compressed document) are
// unpacked and read into summaries, event summaries, full documents and full
// events. Shared by the NF-e and the MDF-e: the document suffix ("NFe",
// "MDFe") is part of the element names.
#include "currency.h"
#include "dfeconversao.h"
#include "dfeconversaoevento.h"
#include "dfegerador.h"
#include "dfeleitor.h"
#include "vuzevedideduvuv.h"

#include <QDateTime>
#include <QString>

class TDistDFeInt
{
  public:
    // ADeclaracaoNamespace is the whole attribute, name and quoted value;
    // ATagEnvelope, when not empty, is written around the request.
    TDistDFeInt(const QString &AVersao, const QString &ADeclaracaoNamespace, const QString &ATagEnvelope,
                const QString &ATagGrupoChave, const QString &ATagChave, bool AIncluircUFAutor);

    TGerador Gerador;
    TdfeTipoAmbiente tpAmb = taProducao;
    int cUFAutor = 0;
    QString CNPJCPF;
    QString ultNSU; // sequence query: the last NSU already received
    QString NSU;    // single query: one NSU
    QString chDFe;  // key query
    QString Versao;
    QString DeclaracaoNamespace;
    QString TagEnvelope;
    QString TagGrupoChave;
    QString TagChave;
    bool IncluircUFAutor = true;

    // Writes the request into Gerador.ArquivoFormatoXML: the NSU query when
    // NSU is given, else the key query when a key is given, else the
    // sequence query. NSU and ultNSU are written as 15 digits; a text that
    // is not a number of up to 15 digits raises the alert "Conteúdo
    // inválido" on its field. True when the writer raised no alert.
    bool GerarXML();
};

// Summary of a document, or the main data of a full document.
class TresDFe
{
  public:
    QString chDFe;
    QString CNPJCPF;
    QString xNome;
    QString IE;
    QDateTime dhEmi;
    TdfeTpNF tpNF = tnEntrada;
    rtl::Currency vNF;
    QString digVal;
    QDateTime dhRecbto;
    QString nProt;
    TdfeCSitNFe cSitDFe = csit1;
};

// Summary of an event.
class TresEvento
{
  public:
    int cOrgao = 0;
    QString CNPJCPF;
    QString chDFe;
    QDateTime dhEvento;
    TdfeTpEvento tpEvento = teNaoMapeado;
    uint8_t nSeqEvento = 0;
    QString xEvento;
    QDateTime dhRecbto;
    QString nProt;
};

class TDetEventoCTe
{
  public:
    QString chCTe;
    TdfeModal modal = mdl01;
    QDateTime dhEmi;
    QString nProt;
    QDateTime dhRecbto;
};

class TDetEventoEmit
{
  public:
    QString CNPJ;
    QString IE;
    QString xNome;
};

class TitensAverbadosCollectionItem
{
  public:
    QDateTime dhEmbarque;
    QDateTime dhAverbacao;
    QString nDue;
    int nItem = 0;
    int nItemDue = 0;
    int qItem = 0;
    int motAlteracao = 0;
};
class TitensAverbadosCollection : public VUZEvEdidedUvuv<TitensAverbadosCollectionItem>
{
};

class TprocEvento_DetEvento
{
  public:
    QString versao;
    QString descEvento;
    QString nProt;
    QString xJust;
    QString xCorrecao;
    int tpAutor = 0;
    QString verAplic;
    TDetEventoCTe DetEventoCTe;
    TDetEventoEmit DetEventoEmit;
    TitensAverbadosCollection itensAverbados;
};

class TprocEvento_RetInfEvento
{
  public:
    QString Id;
    TdfeTipoAmbiente tpAmb = taProducao;
    QString verAplic;
    int cOrgao = 0;
    int cStat = 0;
    QString xMotivo;
    QString chDFe;
    TdfeTpEvento tpEvento = teNaoMapeado;
    QString xEvento;
    int nSeqEvento = 0;
    QString CNPJDest;
    QDateTime dhRegEvento;
    QString nProt;
};

// A full event with its result.
class TprocEvento
{
  public:
    QString Id;
    int cOrgao = 0;
    TdfeTipoAmbiente tpAmb = taProducao;
    QString CNPJ;
    QString chDFe;
    QDateTime dhEvento;
    TdfeTpEvento tpEvento = teNaoMapeado;
    int nSeqEvento = 0;
    QString verEvento;
    TprocEvento_DetEvento procEvento_DetEvento;
    TprocEvento_RetInfEvento procEvento_RetInfEvento;
};

// One package of the answer.
class TdocZipCollectionItem
{
  public:
    QString NSU;
    TSchemaDFe schema = schresNFe;
    QString docZip; // the Base64 text as received
    TresDFe resDFe;
    TresEvento resEvento;
    TprocEvento procEvento;
    QString XML;     // the unpacked document, with an XML declaration
    QString NomeArq; // the stored file, set by the distribution operation
    // Why the package could not be read ("docZip do NSU ...: reason"); empty
    // for a package read. Such a package keeps only its NSU and docZip.
    QString Erro;
};
class TdocZipCollection : public VUZEvEdidedUvuv<TdocZipCollectionItem>
{
};

class TRetDistDFeInt
{
  public:
    explicit TRetDistDFeInt(const QString &ASufixoTag);
    TRetDistDFeInt(const TRetDistDFeInt &) = delete;
    TRetDistDFeInt &operator=(const TRetDistDFeInt &) = delete;

    TLeitor Leitor; // the caller puts the answer into Leitor.Arquivo
    QString versao;
    TdfeTipoAmbiente tpAmb = taProducao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    QDateTime dhResp;
    QString ultNSU; // as received
    QString maxNSU; // as received
    QString XML;    // the whole answer
    TdocZipCollection docZip;
    QString SufixoTag;

    // False without retDistDFeInt. A package that cannot be read (not
    // Base64, not compressed, unpacking to more than LimiteDocumento bytes,
    // a schema name of no TSchemaDFe) raises rtl::Exception; the packages
    // read before it stay in the list.
    bool LerXml();

    // The most an unpacked document may take; far above any real one, so
    // that a small answer cannot make the reader take all the memory.
    static constexpr qsizetype LimiteDocumento = 16 * 1024 * 1024;

    // Base64 of a gzip stream unpacked up to LimiteDocumento, as UTF-8 text.
    // Anything else raises rtl::Exception with rotulo before the reason.
    static QString Descompactar(const QString &base64, const QString &rotulo);
    // Reads an unpacked document (summary, event summary, full document or
    // full event of the family of ASufixoTag) into the package: its XML and
    // the data of its kind.
    static void LerDocumento(const QString &documento, TdocZipCollectionItem &item,
                             const QString &ASufixoTag);
};
