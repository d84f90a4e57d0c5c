#pragma once
// The driver of the MF-e equipment: every command becomes a command of the
// Integrador (component "MF-e"), sent as a file through the component's
// Integrador. While it lives, the Integrador draws no session numbers of its
// own (it takes the SAT component's) and writes its log lines into the SAT
// component's log; its two events are put back when the driver goes.
#include "raduintegradorsat.h"
#include "radusatclass.h"

#include <QPointer>
#include <QStringList>

class TRADuSATMFe_integrador_XML : public TRADuSATClass
{
  public:
    // The owner must have an Integrador.
    explicit TRADuSATMFe_integrador_XML(TRADuSAT *AOwner);
    ~TRADuSATMFe_integrador_XML() override;

    QString ModeloStr() const override { return QStringLiteral("MFe_Integrador_XML"); }
    void LoadDLLFunctions() override {}
    void FreeDLLFunctions() override {}
    bool RespostaEmUTF8() const override { return true; }

    QByteArray AssociarAssinatura(const QString &CNPJvalue, const QString &assinaturaCNPJs) override;
    QByteArray AtivarSAT(int subComando, const QString &CNPJ, int cUF) override;
    QByteArray AtualizarSoftwareSAT() override;
    QByteArray BloquearSAT() override;
    QByteArray CancelarUltimaVenda(const QString &chave, const QString &dadosCancelamento) override;
    QByteArray ComunicarCertificadoICPBRASIL(const QString &certificado) override;
    QByteArray ConfigurarInterfaceDeRede(const QString &dadosConfiguracao) override;
    QByteArray ConsultarNumeroSessao(int cNumeroDeSessao) override;
    QByteArray ConsultarSAT() override;
    QByteArray ConsultarStatusOperacional() override;
    QByteArray DesbloquearSAT() override;
    QByteArray EnviarDadosVenda(const QString &dadosVenda) override;
    QByteArray ExtrairLogs() override;
    QByteArray TesteFimAFim(const QString &dadosVenda) override;
    QByteArray TrocarCodigoDeAtivacao(const QString &codigoDeAtivacao, int opcao,
                                      const QString &novoCodigo) override;

    // An XML parameter as the Integrador takes it: line breaks removed,
    // runs of blanks made one, "> <" closed up.
    static QString CompactarXML(const QString &xml);

  private:
    QPointer<raduintegrador::TRADuIntegrador> m_integrador;
    raduintegrador::TRADuIntegradorGetNumeroSessao m_onGetNumeroSessaoAnterior;
    raduintegrador::TRADuGravarLog m_onGravarLogAnterior;

    QByteArray enviar(const QString &metodo, const QStringList &parametros);
    QString parametroCodigo() const;
};
