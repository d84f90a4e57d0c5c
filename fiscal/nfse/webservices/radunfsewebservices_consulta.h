#pragma once
// The NFS-e operations that ask the provider about what was sent: the
// situation of a batch (which asks again by itself while the batch waits),
// the NFS-e of a batch, the NFS-e of given RPS, NFS-e by number, period or
// parties, and the public view address of an NFS-e. The answers that carry
// NFS-e are merged into the owner's RPS collection.
#include "nfseconssitloterpsresposta.h"
#include "nfseconsurlresposta.h"
#include "radunfsewebservices.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <memory>

class TNFSeConsultarSituacaoLoteRPS : public TNFSeOperacaoWS
{
  public:
    explicit TNFSeConsultarSituacaoLoteRPS(TRADuNFSe *AOwner);
    ~TNFSeConsultarSituacaoLoteRPS() override;

    QString ClassName() const override { return QStringLiteral("TNFSeConsultarSituacaoLoteRPS"); }
    void Clear() override;
    // Waits AguardarConsultaRet, asks, and asks again after each interval
    // while the batch waits, at most Tentativas more times; the owner's
    // status is idle afterwards, also after an error. The verdict is that of
    // the last answer: true when it carries no error.
    bool Executar() override;

    QString NumeroLote;
    QString Situacao; // the situation code of the last answer
    std::unique_ptr<TretSitLote> RetSitLote;

  protected:
    void DefinirDadosMsg() override;
    // True while the batch waits: situation "1" for proEquiplano and proEL,
    // "2" for every other provider.
    bool TratarResposta() override;
    QString GerarPrefixoArquivo() override;

  private:
    // The summary and messages of the last answer; Situacao goes on every RPS.
    bool Avaliar();
};

class TNFSeConsultarLoteRPS : public TNFSeOperacaoWS
{
  public:
    explicit TNFSeConsultarLoteRPS(TRADuNFSe *AOwner);
    ~TNFSeConsultarLoteRPS() override;

    QString ClassName() const override { return QStringLiteral("TNFSeConsultarLoteRPS"); }
    void Clear() override;

    QString SituacaoLote; // as the list reader found it
    QString NumeroLote;

  protected:
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    // The protocol without blanks, "(", ")", ",", "-", "." and "/"; of what
    // is left only letters, digits and "_" name a file.
    QString GerarPrefixoArquivo() override;
};

class TNFSeConsultarNFSeRPS : public TNFSeOperacaoWS
{
  public:
    explicit TNFSeConsultarNFSeRPS(TRADuNFSe *AOwner);
    ~TNFSeConsultarNFSeRPS() override;

    QString ClassName() const override { return QStringLiteral("TNFSeConsultarNFSeRPS"); }

    QString NumeroRps;
    QString SerieRps;
    QString TipoRps; // the code text of the RPS type
    QString NumeroLote;
    int32_t CodMunicipioTomador = 0;

  protected:
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString GerarPrefixoArquivo() override;
};

class TNFSeConsultarNFSe : public TNFSeOperacaoWS
{
  public:
    explicit TNFSeConsultarNFSe(TRADuNFSe *AOwner);
    ~TNFSeConsultarNFSe() override;

    QString ClassName() const override { return QStringLiteral("TNFSeConsultarNFSe"); }

    QDateTime DataInicial; // invalid: the empty date
    QDateTime DataFinal;
    QString NumeroNFSe;
    int32_t Pagina = 0;
    QString CNPJTomador;
    QString IMTomador;
    QString NomeIntermediario;
    QString CNPJIntermediario;
    QString IMIntermediario;
    QString SerieNFSe;
    QString NumeroLote;

  protected:
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    // The two dates as "yyyymmdd", joined.
    QString GerarPrefixoArquivo() override;
};

class TNFSeConsultarURL : public TNFSeOperacaoWS
{
  public:
    explicit TNFSeConsultarURL(TRADuNFSe *AOwner);
    ~TNFSeConsultarURL() override;

    QString ClassName() const override { return QStringLiteral("TNFSeConsultarURL"); }

    QString NumeroLote;
    QString NumeroNFSe;
    QString IdentificadorArquivo; // only names the files
    QString CodigoTributacaoMunicipio;
    std::unique_ptr<TretURL> RetURL;

  protected:
    void DefinirURL() override;
    void DefinirDadosMsg() override;
    // True when the answer names a view address.
    bool TratarResposta() override;
    QString GerarPrefixoArquivo() override;
};
