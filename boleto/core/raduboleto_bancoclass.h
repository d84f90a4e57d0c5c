#pragma once
// Base of every bank layout: the constants a bank sets in its constructor and
// the operations the component calls, with the behaviour of a bank that does
// not override them (barcode, digitable line, default CNAB records, generic
// return readers). A bank layout derives from it and overrides what its bank
// needs; its records are tables of raduboleto_registro.h.
#include "raduboleto_tipos.h"
#include "raducalcdigito.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class TRADuBanco;
class TRADuBoleto;
class TRADuCedente;
class TRADuTitulo;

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
    // CNAB 240 batch counters, raised by the detail writers and cleared by
    // the batch trailer.
    int QtdRegsLote = 0;
    int QtdTitulosLote = 0;
    double ValorTotalTitulos = 0;
    // Records of the remittance written so far (headers, details and what a
    // detail call adds), kept by the frame: it clears the count before the
    // header and adds every record a call hands back, so trailers count what
    // is in the file, not what a layout assumes.
    int RegistrosGravados = 0;
    // A remittance header of another length than the file's records (0: the
    // same); the frame accepts it for the first record only.
    int TamanhoRegistroHeader = 0;

    // The component that owns the bank.
    TRADuBoleto *Boleto() const;
    TRADuCedente &Cedente() const;

    // ---- printing and "nosso número"
    virtual QString GetLocalPagamento() const;
    virtual QString CalcularFatorVencimento(const QDate &DataVencimento) const;
    virtual QString CalcularDigitoCodigoBarras(const QString &CodigoBarras);
    virtual QString FormatarMoraJurosRemessa(int Tamanho, const TRADuTitulo &Titulo) const;
    virtual QString MontarCampoCalculoDigito(const TRADuTitulo &Titulo) const;
    virtual QString FormatarDigitoCalculado() const;
    virtual QString MontarCampoLivre(const TRADuTitulo &Titulo);
    virtual void DefinirNossoNumeroEDigito(QString &NossoNumero, QString &Digito, const TRADuTitulo &Titulo);
    virtual QString MontarRegistroMensagem400(const TRADuTitulo &Titulo, int NumeroRegistro);

    // ---- remittance field codes
    virtual QString DefinirEspecieDoc(const TRADuTitulo &Titulo) const;
    virtual QString DefinirTipoSacado(const TRADuTitulo &Titulo) const;
    virtual QString DefinirTipoSacadoAvalista(const TRADuTitulo &Titulo) const;
    virtual QString DefinirCondicaoEmissao(const TRADuTitulo &Titulo) const;
    virtual QString DefinirInstrucoesProtesto(const TRADuTitulo &Titulo) const;
    virtual QString DefinirCaracTitulo(const TRADuTitulo &Titulo) const;
    virtual QString DefinirCodigoNegativacao(const TRADuTitulo &Titulo) const;
    virtual QString DefinirTipoDiasProtesto(const TRADuTitulo &Titulo) const;
    virtual QString DefinirAceite(const TRADuTitulo &Titulo) const;
    virtual QString DefinirCodigoMora(const TRADuTitulo &Titulo) const;
    virtual QString DefinirDataMoraJuros(const TRADuTitulo &Titulo, const QString &Formato) const;
    virtual QString DefinirCodigoDesconto(const TRADuTitulo &Titulo) const;
    virtual QString DefinirDataDesconto(const TRADuTitulo &Titulo, const QString &Formato) const;
    virtual QString DefinirCodigoMulta(const TRADuTitulo &Titulo) const;
    virtual QString DefinirDataMulta(const TRADuTitulo &Titulo, const QString &Formato) const;

    // ---- return positions
    virtual QString ExtrairNossoNumeroRetorno(const QString &Linha) const;
    virtual int TamanhoContaRetorno() const;
    virtual int TamanhoAgenciaRetorno() const;
    virtual int PosicaoNossoNumeroRetorno() const;
    virtual int TamanhoNossoNumeroRetorno() const;
    virtual int PosicaoCarteiraRetorno() const;
    virtual QString ExtrairDataOcorrencia240(const QString &Linha) const;
    virtual QString ExtrairSeuNumero240(const QString &Linha) const;
    virtual QString ExtrairCNPJCPFHeader240(const QString &Linha) const;
    virtual QString ExtrairNumeroDocumento240(const QString &Linha) const;
    virtual void LerMotivosRejeicao240(const QString &Linha, TRADuTitulo &Titulo) const;
    virtual void LerSegmentoUAdicional240(const QString &Linha, TRADuTitulo &Titulo);

    // ---- beneficiary fields of the CNAB 240 headers
    virtual QString DefinirTipoInscricao() const;
    virtual QString DefinirIdentEmissao() const;
    virtual QString FormatarConvenio(int Tamanho) const;
    virtual QString FormatarAgenciaDigito() const;
    virtual QString FormatarContaDigito() const;
    virtual QString FormatarDigitoAgenciaConta() const;
    virtual QString MontarReservadoHeader240() const;
    virtual QString MontarCodigoCedente240() const;
    virtual QString DefinirTipoDocumento() const;
    virtual QString DefinirAceiteSN(const TRADuTitulo &Titulo) const;

    // ---- checks of the beneficiary
    virtual void ValidarAgencia() const;
    virtual void ValidarAgenciaDigito() const;
    virtual void ValidarConta() const;
    virtual void ValidarContaDigito() const;
    virtual void ValidarNomeCedente() const;

    virtual QString CalcularDigitoVerificador(const TRADuTitulo &Titulo);
    virtual int CalcularTamMaximoNossoNumero(const QString &Carteira, const QString &NossoNumero,
                                             const QString &Convenio) const;
    virtual QString TipoDescontoToString(int TipoDesconto) const;

    // ---- occurrence and reason codes (the bank's tables)
    virtual QString TipoOcorrenciaToDescricao(TRADuTipoOcorrencia TipoOcorrencia) const;
    virtual TRADuTipoOcorrencia CodOcorrenciaToTipo(int CodOcorrencia) const;
    virtual QString TipoOcorrenciaToCod(TRADuTipoOcorrencia TipoOcorrencia) const;
    virtual QString CodMotivoRejeicaoToDescricao(TRADuTipoOcorrencia TipoOcorrencia, int CodMotivo) const;
    virtual QString CodMotivoRejeicaoToDescricaoStr(TRADuTipoOcorrencia TipoOcorrencia,
                                                    const QString &CodMotivo) const;
    virtual QString AlteracaoDadosToDescricao() const;
    virtual QString AlteracaoDadosToCodigo() const;
    virtual TRADuTipoOcorrencia CodOcorrenciaToTipoRemessa(int CodOcorrencia) const;
    virtual QString TipoOcorrenciaToCodRemessa(TRADuTipoOcorrencia TipoOcorrencia) const;
    // Whether a returned title of this occurrence was paid, so that its
    // receivable can be settled: the liquidations of TipoOcorrenciaPagamento.
    // A bank whose code reads as a type that means something else at other
    // banks (an account debit that pays, a CNAB 240 code that does not)
    // answers for that type itself.
    virtual bool OcorrenciaDePagamento(TRADuTipoOcorrencia TipoOcorrencia) const;

    // ---- printed fields
    virtual QString MontarCodigoBarras(const TRADuTitulo &Titulo);
    virtual QString MontarCampoNossoNumero(const TRADuTitulo &Titulo);
    virtual QString MontarLinhaDigitavel(const QString &CodigoBarras, const TRADuTitulo &Titulo);
    virtual QString MontarCampoCodigoCedente(const TRADuTitulo &Titulo) const;
    virtual QString MontarCampoCarteira(const TRADuTitulo &Titulo) const;

    // ---- remittance records. CNAB 400 writers append their records to the
    // list; CNAB 240 writers return theirs joined by CR LF. The frame writes
    // each CNAB 240 entry out as it comes, so the trailers are told only how
    // many entries came before them: the header's and one per title (the
    // records among them are in RegistrosGravados).
    virtual void GerarRegistroHeader400(int NumeroRemessa, QStringList &Remessa);
    virtual QString GerarRegistroHeader240(int NumeroRemessa);
    virtual void GerarRegistroTransacao400(TRADuTitulo &Titulo, QStringList &Remessa);
    virtual QString GerarRegistroTransacao240(TRADuTitulo &Titulo);
    virtual void GerarRegistroTrailler400(QStringList &Remessa);
    virtual QString GerarRegistroTrailler240(int Entradas);

    // ---- return files: all the lines, header first
    virtual void LerRetorno400(const QStringList &Retorno);
    virtual void LerRetorno240(const QStringList &Retorno);
    // Called for CNAB 400 lines of type "4"; the title is null before the
    // first detail.
    virtual void LerRetorno400Pix(TRADuTitulo *Titulo, const QString &Linha);

    virtual double CalcularValorMoraJuros(const TRADuTitulo &Titulo) const;
    virtual double CalcularValorMulta(const TRADuTitulo &Titulo) const;
    virtual QString CalcularNomeArquivoRemessa() const;
    // Raises when the file's agency, account or CNPJ/CPF is not the
    // beneficiary's; true otherwise. Nothing is compared while the component
    // takes the beneficiary from the file. A null text is a field the file
    // kind does not carry and is not compared; any other text must match, a
    // blank one included. Agency and account compare as whole numbers.
    virtual bool ValidarDadosRetorno(const QString &Agencia, const QString &Conta,
                                     bool CompararCodigoCedente = false, const QString &CNPJCPF = QString());

    // The clock that dates the records and names the remittance file.
    virtual QDateTime Agora() const;

    // The last step of every barcode, whatever built it: 44 digits, and an
    // amount that fits the barcode's 10 digits. Raises ERADuBoletoException.
    static void ConferirCodigoBarras(const QString &CodigoBarras, const TRADuTitulo &Titulo);

    // The message of a return file of another bank (a reader another layout
    // shares raises it for the bank it reads for).
    [[noreturn]] void RecusarRetornoDeOutroBanco() const;

  protected:
    // The layout's "Remessa" line separator of CNAB 240 texts.
    static QString QuebraRegistro() { return QStringLiteral("\r\n"); }
};

// Puts `tamanho` as the layout's maximum "nosso número" length when it goes
// out of scope, by an error too: a reader that raises the maximum for one
// line sets its own value back after it.
class TTamanhoNossoNumeroAoFim
{
  public:
    TTamanhoNossoNumeroAoFim(TRADuBancoClass &banco, int tamanho) : m_banco(banco), m_tamanho(tamanho) {}
    ~TTamanhoNossoNumeroAoFim() { m_banco.TamanhoMaximoNossoNum = m_tamanho; }
    TTamanhoNossoNumeroAoFim(const TTamanhoNossoNumeroAoFim &) = delete;
    TTamanhoNossoNumeroAoFim &operator=(const TTamanhoNossoNumeroAoFim &) = delete;

  private:
    TRADuBancoClass &m_banco;
    int m_tamanho;
};
