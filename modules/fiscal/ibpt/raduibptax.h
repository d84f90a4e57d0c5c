#pragma once
// Client of the IBPT's tax-approximation web API: the federal, state and
// municipal rates of one NCM code (goods) or one NBS / LC 116 code (services)
// in one state. One component serves one query; the IBPT table of the data
// module makes one per query.
#include "platform/rtl/currency.h"
#include "platform/rtl/exceptions.h"

#include <QDate>
#include <QString>

// A check of the component or of the query's arguments failed.
class ERADuIBPTax : public rtl::Exception
{
  public:
    using rtl::Exception::Exception;
};

// The API answered with a status other than 200, or no answer came. The text
// begins "Erro HTTP: " with the status; the access token never appears in it.
class ERADuHTTPError : public rtl::Exception
{
  public:
    ERADuHTTPError(const QString &message, long status) : rtl::Exception(message), m_status(status) {}
    long Status() const { return m_status; }

  private:
    long m_status = 0;
};

// What both answers carry. Missing fields leave empty text, 0 or the empty date.
struct TRADuIBPTaxTributosDTO
{
    QString Codigo;
    QString UF;
    QString Descricao;
    double Nacional = 0;
    double Estadual = 0;
    double Municipal = 0;
    double Importado = 0;
    QDate VigenciaInicio;
    QDate VigenciaFim;
    QString Chave;
    QString Versao;
    QString Fonte;
    double Valor = 0;
    rtl::Currency ValorTributoNacional;
    rtl::Currency ValorTributoEstadual;
    rtl::Currency ValorTributoMunicipal;
    rtl::Currency ValorTributoImportado;
    QString Resposta; // the answer's text as it came
};

// Rates of goods.
struct TRADuIBPTaxProdutoDTO : TRADuIBPTaxTributosDTO
{
    int EX = 0;
};

// Rates of services.
struct TRADuIBPTaxServicoDTO : TRADuIBPTaxTributosDTO
{
    QString Tipo;
};

class TRADuIBPTax
{
  public:
    // The IBPT's published API host.
    static QString HostPadrao();

    QString Token() const { return m_token; }
    void setToken(const QString &v) { m_token = v; }
    // The CNPJ of the company that registered the token; sent as digits.
    QString CNPJEmpresa() const { return m_cnpj; }
    void setCNPJEmpresa(const QString &v) { m_cnpj = v; }
    // "host" or "host:port" of the API; blank gives HostPadrao().
    QString Host() const { return m_host; }
    void setHost(const QString &v) { m_host = v; }
    // A folder of PEM files trusted beside the system's authorities (empty: none).
    QString PastaCertificadosAC() const { return m_pastaAC; }
    void setPastaCertificadosAC(const QString &v) { m_pastaAC = v; }
    // The whole exchange, in milliseconds.
    int TimeOut() const { return m_timeOut; }
    void setTimeOut(int v) { m_timeOut = v; }

    // The request addresses, for the queries below and for their tests.
    QString URLProduto(const QString &Codigo, const QString &UF, int EX, const QString &Descricao,
                       const QString &UnidadeMedida, double Valor, const QString &GTIN,
                       const QString &CodigoInterno) const;
    QString URLServico(const QString &Codigo, const QString &UF, const QString &Descricao,
                       const QString &UnidadeMedida, double Valor) const;

    // Raise ERADuIBPTax for a failed check, ERADuHTTPError for a failed exchange.
    void ConsultaProdutoAPI(const QString &Codigo, const QString &UF, int EX, const QString &Descricao,
                            const QString &UnidadeMedida, double Valor, const QString &GTIN,
                            const QString &CodigoInterno, TRADuIBPTaxProdutoDTO &Retorno);
    void ConsultaServicoAPI(const QString &Codigo, const QString &UF, const QString &Descricao,
                            const QString &UnidadeMedida, double Valor, TRADuIBPTaxServicoDTO &Retorno);

    // A text with the token written as "***".
    QString OcultarToken(const QString &texto) const;

  private:
    void VerificarComponente() const;
    QString Get(const QString &url) const;

    QString m_token;
    QString m_cnpj;
    QString m_host;
    QString m_pastaAC;
    int m_timeOut = 60000;
};
