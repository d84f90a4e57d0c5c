#pragma once
// The SAT component's drivers. The base driver refuses every command; the
// drivers of the maker's library (radusatdinamico.h) and of the MF-e
// Integrador (radusatmfe_integrador.h) derive from it. A driver is created
// and freed by the component and reads from it the session number of the
// current command, the library's path and, on every call, the activation
// code.
#include <QByteArray>
#include <QString>

class TRADuSAT;

class TRADuSATClass
{
  public:
    // The owner must be the SAT component.
    explicit TRADuSATClass(TRADuSAT *AOwner);
    virtual ~TRADuSATClass();
    TRADuSATClass(const TRADuSATClass &) = delete;
    TRADuSATClass &operator=(const TRADuSATClass &) = delete;

    virtual QString ModeloStr() const { return QStringLiteral("Não Definido"); }
    virtual void LoadDLLFunctions();
    // Releases the library loaded from NomeDLL, if any.
    virtual void FreeDLLFunctions();
    // Nothing when the pointer is set; else the library (loaded once: a path
    // with a folder must exist, a bare name goes through the system's
    // search) and the function looked up. A failure clears the pointer.
    virtual void BindDLLFunction(const QString &nome, void *&funcao);
    virtual void InitializeDriver() { LoadDLLFunctions(); }
    virtual void FinalizeDriver() { FreeDLLFunctions(); }

    // The answers are the device's bytes; RespostaEmUTF8 tells the component
    // they are already UTF-8 whatever the device's code page.
    virtual bool RespostaEmUTF8() const { return false; }

    virtual QByteArray AssociarAssinatura(const QString &CNPJvalue, const QString &assinaturaCNPJs);
    virtual QByteArray AtivarSAT(int subComando, const QString &CNPJ, int cUF);
    virtual QByteArray AtualizarSoftwareSAT();
    virtual QByteArray BloquearSAT();
    virtual QByteArray CancelarUltimaVenda(const QString &chave, const QString &dadosCancelamento);
    virtual QByteArray ComunicarCertificadoICPBRASIL(const QString &certificado);
    virtual QByteArray ConfigurarInterfaceDeRede(const QString &dadosConfiguracao);
    virtual QByteArray ConsultarNumeroSessao(int cNumeroDeSessao);
    virtual QByteArray ConsultarSAT();
    virtual QByteArray ConsultarStatusOperacional();
    virtual QByteArray DesbloquearSAT();
    virtual QByteArray EnviarDadosVenda(const QString &dadosVenda);
    virtual QByteArray ExtrairLogs();
    virtual QByteArray TesteFimAFim(const QString &dadosVenda);
    // An empty current code sends the configured one; the new code is also
    // its confirmation.
    virtual QByteArray TrocarCodigoDeAtivacao(const QString &codigoDeAtivacao, int opcao,
                                              const QString &novoCodigo);
    virtual QByteArray ConsultarUltimaSessaoFiscal();

  protected:
    TRADuSAT *m_owner;

    int numeroSessao() const;
    QString NomeDLL() const;
    QString codigoDeAtivacao() const;
    bool bibliotecaCarregada() const { return m_lib != nullptr; }
    [[noreturn]] void naoImplementada(const char *procedure) const;
    [[noreturn]] void erroFuncao(const QString &nome) const;

  private:
    void *m_lib = nullptr;
};
