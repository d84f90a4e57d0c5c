#pragma once
// The SAT component: everything the program says to the SAT device goes
// through it. Each command draws a session number, hands the command to the
// driver of the chosen model (the maker's library or the Integrador), takes
// the "|"-separated answer apart, checks that the answer belongs to the
// session sent (and, when asked, recovers a lost answer by consulting its
// session) and decodes and saves the signed CF-e the device returns.
//
// The activation code is never a parameter: the drivers ask the component's
// OnGetcodigoDeAtivacao for it on every call. It never reaches the log: the
// command texts carry it masked, and every log line has the codes of its
// command masked.
#include "dfecfe.h"
#include "dfecfecanc.h"
#include "dfeconversao.h"
#include "dfeconversaotributos.h"
#include "dferede.h"
#include "radudfeexception.h"
#include "radudfessl.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class QIODevice;
class TRADuMail;
class TRADuSAT;
class TRADuSATClass;
class TRADuSATExtratoClass;
namespace raduintegrador {
class TRADuIntegrador;
}

// Errors of the component, its settings and its drivers.
class ERADuSATErro : public ERADuException
{
  public:
    using ERADuException::ERADuException;
};

enum TRADuSATModelo : uint8_t { satNenhum, satDinamico_cdecl, satDinamico_stdcall, mfe_Integrador_XML };

enum TStatusLAN : uint8_t { slCONECTADO, slNAO_CONECTADO };
enum TNivelBateria : uint8_t { nbALTO, nbMEDIO, nbBAIXO };
enum TEstadoOperacao : uint8_t {
    eoDESBLOQUEADO,
    eoBLOQUEIO_SEFAZ,
    eoBLOQUEIO_CONTRIBUINTE,
    eoBLOQUEIO_AUTONOMO,
    eoBLOQUEIO_DESATIVACAO
};

QString StatusLANToStr(TStatusLAN valor);
QString NivelBateriaToStr(TNivelBateria valor);
QString EstadoOperacaoToStr(TEstadoOperacao valor);
// By text, case ignored; an unknown text reads as the first value (ok false).
TNivelBateria StrToNivelBateria(bool &ok, const QString &s);
TEstadoOperacao StrToEstadoOperacao(bool &ok, const QString &s);

using TRADuSATGravarLog = std::function<void(const QString &ALogLine, bool &Tratado)>;
using TRADuSATGetChave = std::function<void(QString &Chave)>;
using TRADuSATGetNumeroSessao = std::function<void(int &NumeroSessao)>;
using TRADuSATEventoDados = std::function<void(const QString &ADados, QString &ARetorno)>;
using TRADuSATEvento = std::function<void(QString &ARetorno)>;
using TRADuSATMensagem = std::function<void(int ACod, const QString &AMensagem)>;
using TRADuSATCalcPathEvent =
    std::function<void(QString &APath, const QString &ACNPJ, const QDateTime &AData)>;

// The device and document settings.
class TRADuSATConfig : public QObject
{
  public:
    // The owner must be the SAT component.
    explicit TRADuSATConfig(QObject *AOwner);

    double infCFe_versaoDadosEnt = 0.07;
    QString ide_CNPJ; // of the software house
    int ide_numeroCaixa = 0;
    TdfeTipoAmbiente ide_tpAmb = taHomologacao;
    QString emit_CNPJ;
    QString emit_IE;
    QString emit_IM;
    TdfeRegTrib emit_cRegTrib = RTSimplesNacional;
    TdfeRegTribISSQN emit_cRegTribISSQN = RTISSMicroempresaMunicipal;
    TdfeindRatISSQN emit_indRatISSQN = irSim;
    QString ArqSchema;

    // UTF-8 is the code page 65001; turning it off leaves any other code
    // page as it was.
    bool EhUTF8() const { return m_paginaDeCodigo == 65001; }
    void setEhUTF8(bool valor);
    // The code page of the device's answers; 0: the system's.
    uint16_t PaginaDeCodigo() const { return m_paginaDeCodigo; }
    void setPaginaDeCodigo(uint16_t valor) { m_paginaDeCodigo = valor; }
    TSSLXmlSignLib XmlSignLib() const { return m_xmlSignLib; }
    // Also the library of the component's validation facade.
    void setXmlSignLib(TSSLXmlSignLib valor);

  private:
    TRADuSAT *m_sat;
    uint16_t m_paginaDeCodigo = 0;
    TSSLXmlSignLib m_xmlSignLib = xsNone;
};

// Where the CF-e received and the data sent are saved.
class TRADuSATConfigArquivos : public QObject
{
  public:
    // The owner must be the SAT component.
    explicit TRADuSATConfigArquivos(QObject *AOwner);

    bool SalvarCFe = false;     // every CF-e received
    bool SalvarCFeCanc = false; // every cancellation received
    bool SalvarEnvio = false;   // every sale, cancellation and end-to-end test sent
    bool SepararPorCNPJ = false;
    bool SepararPorModelo = false;
    bool SepararPorAno = false;
    QString PrefixoArqCFe = QStringLiteral("AD");
    QString PrefixoArqCFeCanc = QStringLiteral("ADC");

    // The day's folder goes inside the month's: turning the day on turns
    // the month on, turning the month off turns the day off.
    bool SepararPorMes() const { return m_separarPorMes; }
    void setSepararPorMes(bool valor);
    bool SepararPorDia() const { return m_separarPorDia; }
    void setSepararPorDia(bool valor);

    // Trimmed and without trailing separators; empty: the program's folder
    // + "Vendas", "Cancelamentos", "Enviado".
    QString PastaCFeVenda() const;
    void setPastaCFeVenda(const QString &valor);
    QString PastaCFeCancelamento() const;
    void setPastaCFeCancelamento(const QString &valor);
    QString PastaEnvio() const;
    void setPastaEnvio(const QString &valor);

    // The folder (PastaCFeVenda when empty) with the sub-folders of the
    // options: CNPJ digits (those given, else the issuer's), "CFe", year,
    // month ("YYYYMM" without the year's folder), day; then OnCalcPath.
    // Ends with "/". An invalid date is today.
    QString CalcularPasta(const QString &APasta, const QString &ACNPJ, const QDate &AData) const;

  private:
    TRADuSAT *m_sat;
    bool m_separarPorMes = false;
    bool m_separarPorDia = false;
    QString m_pastaCFeVenda;
    QString m_pastaCFeCancelamento;
    QString m_pastaEnvio;
};

// The last answer taken apart.
class TRADuSATResposta
{
  public:
    int NumeroSessao = 0;
    int CodigoRetorno = 0;
    int CodigoAlerta = 0;
    QString MensagemRetorno;
    int CodigoSEFAZ = 0;
    QString MensagemSEFAZ;
    QStringList RetornoLista;
    QString RetornoTexto;

    void Clear();
    // Fields 0 and 1 are the session and the return code; a field 2 of
    // exactly four digits is the alert code; then the message, the tax
    // authority's code and its message. An answer too short for those is
    // all message.
    void setRetornoSAT(const QString &AValue);
};

// The last operational status.
class TRADuSATStatus
{
  public:
    QString NumeroSerie;
    QString EnderecoMAC;
    TStatusLAN StatusLAN = slCONECTADO;
    TNivelBateria NivelBateria = nbALTO;
    QString MemoriaTotal;
    QString MemoriaUsada;
    QDateTime DataHoraAtual;
    QString VersaoSoftwareBasico;
    QString VersaoLayout;
    QString UltimoCFeEmitido;
    QString PrimeiroCFeMemoria;
    QString UltimoCFeMemoria;
    QDateTime UltimoEnvioCFe;
    QDateTime UltimaComunicacaoSEFAZ;
    QDateTime EmissaoCertificado;
    QDateTime VencimentoCertificado;
    TEstadoOperacao EstadoOperacao = eoDESBLOQUEADO;

    void Clear();
};

class TRADuSAT : public QObject
{
  public:
    explicit TRADuSAT(QObject *AOwner = nullptr);
    ~TRADuSAT() override;
    TRADuSAT(const TRADuSAT &) = delete;
    TRADuSAT &operator=(const TRADuSAT &) = delete;

    // ---- Links (cleared when the linked object is destroyed) --------------
    TRADuMail *MAIL() const;
    void setMAIL(TRADuMail *valor);
    raduintegrador::TRADuIntegrador *Integrador() const;
    void setIntegrador(raduintegrador::TRADuIntegrador *valor);
    TRADuSATExtratoClass *Extrato() const;
    // Unlinks the previous printer when it still points here and links the
    // new one back to this component.
    void setExtrato(TRADuSATExtratoClass *valor);

    // ---- Settings ----------------------------------------------------------
    TRADuSATModelo Modelo() const { return m_modelo; }
    // Replaces the driver; refused while initialised, and for the MF-e
    // without an Integrador.
    void setModelo(TRADuSATModelo valor);
    const QString &NomeDLL() const { return m_nomeDLL; }
    // Trimmed; a folder (ending in a separator, or an existing directory)
    // gets "SAT.DLL" appended.
    void setNomeDLL(const QString &valor);
    bool ValidarNumeroSessaoResposta = false;
    int NumeroTentativasValidarSessao = 1;
    QString ArqLOG;

    TRADuSATConfig &Config() { return *m_config; }
    TRADuSATConfigArquivos &ConfigArquivos() { return *m_configArquivos; }
    TRede &Rede() { return m_rede; }

    // ---- Events --------------------------------------------------------------
    TRADuSATGravarLog OnGravarLog;
    TRADuSATGetChave OnGetcodigoDeAtivacao;
    TRADuSATGetChave OnGetsignAC;
    TRADuSATGetNumeroSessao OnGetNumeroSessao;
    std::function<void()> OnAguardandoRespostaChange;
    TRADuSATEventoDados OnEnviarDadosVenda;
    TRADuSATEventoDados OnCancelarUltimaVenda;
    TRADuSATEvento OnConsultaStatusOperacional;
    TRADuSATEvento OnExtrairLogs;
    TRADuSATEvento OnConsultarSAT;
    TRADuSATEventoDados OnConsultarNumeroSessao;
    TRADuSATMensagem OnMensagemSEFAZ;
    TRADuSATCalcPathEvent OnCalcPath;
    TRADuSATEvento OnConsultarUltimaSessaoFiscal;

    // ---- State ---------------------------------------------------------------
    TCFe &CFe() { return m_cfe; }
    TCFeCanc &CFeCanc() { return m_cfeCanc; }
    int numeroSessao() const { return m_numeroSessao; }
    bool AguardandoResposta() const { return m_aguardandoResposta; }
    bool Inicializado() const { return m_inicializado; }
    TRADuSATResposta &Resposta() { return m_resposta; }
    const QString &RespostaComando() const { return m_respostaComando; }
    // The command being run, as the log shows it (codes masked).
    const QString &Comando() const { return m_comando; }
    TRADuSATStatus &Status() { return m_status; }
    TRADuSATClass &SAT() { return *m_sat; }
    TDFeSSL &SSL() { return *m_ssl; }
    QString ModeloDFe() const { return QStringLiteral("CFe"); }

    // Binds the driver (for the maker's library, loads NomeDLL) and marks
    // the component ready; nothing when it already is.
    void Inicializar();
    // Releases the driver's functions (and the library); nothing when not
    // initialised.
    void DesInicializar();

    // The activation code the drivers send: OnGetcodigoDeAtivacao's answer,
    // empty without the event. Kept for masking in the log.
    QString codigoDeAtivacao();

    // ---- Device commands; each returns the answer text -----------------------
    QString AssociarAssinatura(const QString &CNPJvalue, const QString &assinaturaCNPJs);
    QString AtivarSAT(int subComando, const QString &CNPJ, int cUF);
    QString AtualizarSoftwareSAT();
    QString BloquearSAT();
    QString CancelarUltimaVenda();
    QString CancelarUltimaVenda(const QString &chave, const QString &dadosCancelamento);
    QString ComunicarCertificadoICPBRASIL(const QString &certificado);
    QString ConfigurarInterfaceDeRede(const QString &dadosConfiguracao = QString());
    QString ConsultarNumeroSessao(int cNumeroDeSessao);
    QString ConsultarSAT();
    QString ConsultarStatusOperacional();
    QString DesbloquearSAT();
    QString EnviarDadosVenda();
    QString EnviarDadosVenda(const QString &dadosVenda);
    void ExtrairLogs(const QString &NomeArquivo);
    void ExtrairLogs(QStringList &Lista);
    void ExtrairLogs(QIODevice &Stream);
    QString TesteFimAFim(const QString &dadosVenda);
    QString TrocarCodigoDeAtivacao(const QString &codigoDeAtivacao, int opcao, const QString &novoCodigo);

    // The sale data against Config.ArqSchema; no device involved.
    bool ValidarDadosVenda(const QString &dadosVenda, QString &msgErro);
    // A CF-e emptied and filled from Config for a new sale; none: CFe.
    void PrepararCFe(TCFe *ACFe = nullptr);
    // CFeCanc emptied and filled from the last CFe.
    void PrepararCFeCanc();

    QString NomeArquivoCFe(const QString &APasta, const QString &ANome, const QString &AExtensao,
                           const QString &ASufixo);
    QString NomeArquivoCFeCanc(const QString &APasta, const QString &ANome, const QString &AExtensao,
                               const QString &ASufixo);

    // OnGravarLog first; unhandled lines go to ArqLOG. Codes masked.
    void RegistrarLog(const QString &ALinha);
    void GravarLogEmArquivo(const QString &ALinha);
    // The driver's bytes read in Config.PaginaDeCodigo (0: the system's).
    QString DecodificarResposta(const QByteArray &ARetorno) const;

  private:
    friend class TRADuSATConfig;

    QPointer<TRADuMail> m_mail;
    QPointer<raduintegrador::TRADuIntegrador> m_integrador;
    QPointer<TRADuSATExtratoClass> m_extrato;
    TRADuSATModelo m_modelo = satNenhum;
    QString m_nomeDLL;
    TRADuSATConfig *m_config;
    TRADuSATConfigArquivos *m_configArquivos;
    TRede m_rede;
    TCFe m_cfe;
    TCFeCanc m_cfeCanc;
    int m_numeroSessao = 0;
    bool m_aguardandoResposta = false;
    bool m_inicializado = false;
    TRADuSATResposta m_resposta;
    QString m_respostaComando;
    QString m_comando;
    TRADuSATStatus m_status;
    std::unique_ptr<TDFeSSL> m_ssl;
    std::unique_ptr<TRADuSATClass> m_sat;
    int m_tentativasSessao = 0;  // recovery consults of the current command
    int m_sessaoRecuperando = 0; // the session being recovered
    QStringList m_segredos;      // codes the current command carries

    void VerificarInicializado() const;
    void AbrirComando(const QString &AComando);
    QString FecharComando(const QString &ARetorno, bool AVerificarSessao = true);
    void SortearNumeroSessao();
    void setAguardandoResposta(bool valor);
    // Frame, event (when given; an answer it gives replaces the device's)
    // and driver.
    QString executar(const QString &AComando, const std::function<void(QString &)> &AEvento,
                     const std::function<QByteArray()> &ADriver,
                     const std::function<void()> &ADepoisDeAbrir = {},
                     const std::function<void()> &AAntesDeFechar = {});
    void VerificarSessao();
    void TratarRetornoVenda();
    void TratarRetornoCancelamento();
    void TratarRetornoStatus();
    QByteArray extrairLogsBytes();
    void criarDriver(TRADuSATModelo AModelo);
    void registrarFalhaGravacao(bool gravado, const QString &arquivo);
    void gravarEnvio(const QString &ArquivoNome, const QString &ADados, const QString &ALog);
};
