#pragma once
// Base of every bank layout: the constants a bank sets in its constructor and
// the operations the component's data model calls. Bank layouts derive from it
// and override what their bank needs.
#include "raducalcdigito.h"

#include <QString>
#include <QStringList>

class TRADuBanco;
class TRADuBoleto;

class TRADuBancoClass
{
  public:
    explicit TRADuBancoClass(TRADuBanco *banco);
    virtual ~TRADuBancoClass() = default;
    TRADuBancoClass(const TRADuBancoClass &) = delete;
    TRADuBancoClass &operator=(const TRADuBancoClass &) = delete;

    int Digito = 0;
    QString Nome = QStringLiteral("Não definido");
    int Numero = 0;
    TRADuCalcDigito RADuCalcDigito;
    int TamanhoAgencia = 4;
    int TamanhoCarteira = 0;
    int TamanhoConta = 10;
    TRADuBanco *RADuBanco = nullptr;
    int TamanhoMaximoNossoNum = 10;
    int TamanhoNumeroDocumento = 15;
    QStringList OrientacoesBanco;
    // A code is accepted when it occurs in the text.
    QString CodigosMoraAceitos = QStringLiteral("12");
    QString CodigosGeracaoAceitos = QStringLiteral("0123456789");
    int NumeroCorrespondente = 0;
    int LayoutVersaoArquivo = 0;
    int LayoutVersaoLote = 0;
    int CasasDecimaisMoraJuros = 2;
    // Weights of the "nosso número" digit; 0 keeps the calculator's standard.
    int ModuloMultiplicadorInicial = 0;
    int ModuloMultiplicadorFinal = 0;
    int ModuloMultiplicadorAtual = 0;
    QString IdentificacaoSistema;
    QString DensidadeGravacao;
    // CNAB 240 batch counters, raised by the detail writers.
    int QtdRegsLote = 0;
    int QtdTitulosLote = 0;
    double ValorTotalTitulos = 0;

    // The component that owns the bank.
    TRADuBoleto *Boleto() const;

    virtual QString GetLocalPagamento() const;
    virtual int CalcularTamMaximoNossoNumero(const QString &carteira, const QString &nossoNumero,
                                             const QString &convenio) const;
    virtual void ValidarAgencia() const;
    virtual void ValidarAgenciaDigito() const;
    virtual void ValidarConta() const;
    virtual void ValidarContaDigito() const;
    virtual void ValidarNomeCedente() const;
};
