#pragma once
// The drivers of the SAT maker's library: its sixteen functions bound at run
// time from the library named by the component's NomeDLL, each taking the
// session number first and returning a text that belongs to the library
// (copied at once; a null pointer reads as an empty answer).
//
// The library comes in the stdcall and in the cdecl convention; on this
// platform both are the one calling convention of the system's ABI, so one
// binding serves the two models, which differ only in their model text.
#include "radusatclass.h"

class TRADuSATDinamico : public TRADuSATClass
{
  public:
    using TRADuSATClass::TRADuSATClass;
    ~TRADuSATDinamico() override;

    // Binds the fifteen functions in order, stopping at the first missing
    // one with its error; then ConsultarUltimaSessaoFiscal, which older
    // libraries lack: its absence is only raised when it is called.
    void LoadDLLFunctions() override;
    void FreeDLLFunctions() override;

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
    QByteArray ConsultarUltimaSessaoFiscal() override;

  private:
    // In the library's order.
    void *m_associarAssinatura = nullptr;
    void *m_ativarSAT = nullptr;
    void *m_atualizarSoftwareSAT = nullptr;
    void *m_bloquearSAT = nullptr;
    void *m_cancelarUltimaVenda = nullptr;
    void *m_comunicarCertificadoICPBRASIL = nullptr;
    void *m_configurarInterfaceDeRede = nullptr;
    void *m_consultarNumeroSessao = nullptr;
    void *m_consultarSAT = nullptr;
    void *m_consultarStatusOperacional = nullptr;
    void *m_desbloquearSAT = nullptr;
    void *m_enviarDadosVenda = nullptr;
    void *m_extrairLogs = nullptr;
    void *m_testeFimAFim = nullptr;
    void *m_trocarCodigoDeAtivacao = nullptr;
    void *m_consultarUltimaSessaoFiscal = nullptr;

    void *vinculada(void *funcao, const char *nome) const;
    QByteArray comCodigo(void *funcao, const char *nome);
    QByteArray comCodigoETexto(void *funcao, const char *nome, const QString &texto);
};

class TRADuSATDinamico_stdcall : public TRADuSATDinamico
{
  public:
    using TRADuSATDinamico::TRADuSATDinamico;
    QString ModeloStr() const override { return QStringLiteral("Emulador_SAT_Dinamico"); }
};

class TRADuSATDinamico_cdecl : public TRADuSATDinamico
{
  public:
    using TRADuSATDinamico::TRADuSATDinamico;
    QString ModeloStr() const override { return QStringLiteral("Emulador_SAT_Dinamico_cdecl"); }
};
