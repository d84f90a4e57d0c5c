#pragma once
// Layout of bank 001, Banco do Brasil: the nosso número tied to the
// beneficiary's convênio (its maximum length, composition and check digit),
// the barcode's three free-field forms, the printed fields, the return
// readers of both formats and the bank's occurrence and reason tables. The
// bank's remittance files come from the program's own writer, not from here.
#include "raduboleto_bancoclass.h"
#include "raduboleto_codigos.h"
#include "raduboleto_registro.h"
#include "raduboleto_retorno_campos.h"

#include <array>
#include <span>

class TRADuBancoBrasil : public TRADuBancoClass
{
  public:
    explicit TRADuBancoBrasil(TRADuBanco *banco);

    void ValidarAgenciaDigito() const override;
    void ValidarContaDigito() const override;
    QString CalcularDigitoVerificador(const TRADuTitulo &Titulo) override;
    int CalcularTamMaximoNossoNumero(const QString &Carteira, const QString &NossoNumero,
                                     const QString &Convenio) const override;
    QString TipoOcorrenciaToDescricao(TRADuTipoOcorrencia TipoOcorrencia) const override;
    TRADuTipoOcorrencia CodOcorrenciaToTipo(int CodOcorrencia) const override;
    QString TipoOcorrenciaToCod(TRADuTipoOcorrencia TipoOcorrencia) const override;
    QString CodMotivoRejeicaoToDescricao(TRADuTipoOcorrencia TipoOcorrencia, int CodMotivo) const override;
    QString MontarCodigoBarras(const TRADuTitulo &Titulo) override;
    QString MontarCampoNossoNumero(const TRADuTitulo &Titulo) override;
    QString MontarCampoCodigoCedente(const TRADuTitulo &Titulo) const override;
    QString MontarCampoCarteira(const TRADuTitulo &Titulo) const override;
    void LerRetorno400(const QStringList &Retorno) override;
    void LerRetorno240(const QStringList &Retorno) override;

    // The bank's text of an occurrence code in the file's format; empty
    // for a code without one.
    QString DescricaoDoCodigoOcorrencia(int Codigo) const;
    // The full nosso número: convênio prefix and sequence.
    QString MontarNossoNumeroConvenio(const TRADuTitulo &Titulo) const;
    // The join of MontarNossoNumeroConvenio outside the API form, for a
    // convênio and carteira as stored and the number's maximum length (the
    // program's remittance writer joins its numbers the same way).
    static QString JuntarConvenio(const QString &Convenio, const QString &Carteira,
                                  const QString &NossoNumero, int Maximo);
    // The check digit of a full nosso número: the remainder of the weighted
    // sum modulo 11 (weights 9 to 2 from the right), "X" for 10.
    static QString DigitoDoNossoNumero(const QString &Completo);
    // The two CNAB 400 record variants, by the length of the convênio.
    void LerRetorno400Convenio6(const QStringList &Retorno);
    void LerRetorno400Convenio7(const QStringList &Retorno);
    // The nosso-número characters of a segment T line, by the convênio's
    // length (the carteira does not matter).
    static QString ExtrairNossoNumeroSegmentoT(const QString &Convenio, const QString &Carteira,
                                               const QString &Linha);

  private:
    bool Api() const;
};

// The positions the readers cut, as record tables: the generated table test
// walks them and the tests compose their return lines from them.
namespace bancobrasil {

enum HeaderRetorno400 {
    bbh4Agencia,
    bbh4AgenciaDigito,
    bbh4Conta,
    bbh4ContaDigito,
    bbh4Convenio6,
    bbh4Nome,
    bbh4Banco,
    bbh4Data,
    bbh4NumeroArquivo,
    bbh4Convenio7,
    bbh4Sequencia,
    bbh4Fontes
};

// Detail of both variants; the variant moves the first four fields.
enum DetalheRetorno400 {
    bbd4Tipo,
    bbd4SeuNumero,
    bbd4NossoNumero,
    bbd4Motivo,
    bbd4Carteira,
    bbd4Ocorrencia,
    bbd4DataOcorrencia,
    bbd4NumeroDocumento,
    bbd4Vencimento,
    bbd4Valor,
    bbd4DataCredito,
    bbd4Despesa,
    bbd4OutrasDespesas,
    bbd4IOF,
    bbd4Abatimento,
    bbd4Desconto,
    bbd4Recebido,
    bbd4Juros,
    bbd4OutrosCreditos,
    bbd4Sequencia,
    bbd4Fontes
};

enum HeaderRetorno240 {
    bbh2Banco,
    bbh2TipoInscricao,
    bbh2CNPJCPF,
    bbh2Convenio,
    bbh2Agencia,
    bbh2AgenciaDigito,
    bbh2Conta,
    bbh2ContaDigito,
    bbh2Nome,
    bbh2Data,
    bbh2NumeroArquivo,
    bbh2Fontes
};

enum SegmentoRetorno240 {
    bbs2Banco,
    bbs2Lote,
    bbs2Sequencia,
    bbs2Ocorrencia,
    bbs2NossoNumero,
    bbs2Carteira,
    bbs2NumeroDocumento,
    bbs2Vencimento,
    bbs2Valor,
    bbs2SeuNumero,
    bbs2Despesa,
    bbs2Motivos,
    bbs2Movimento,
    bbs2Juros,
    bbs2Desconto,
    bbs2Abatimento,
    bbs2IOF,
    bbs2Pago,
    bbs2Recebido,
    bbs2OutrasDespesas,
    bbs2OutrosCreditos,
    bbs2DataOcorrencia,
    bbs2DataCredito,
    bbs2Fontes
};

// The detail of the return 400 is the short convênio's (6 digits); the long
// convênio's (7 digits) is the variant's own table.
const cnab::TTabelasRetorno &RegistrosRetorno();
std::span<const TCampoCNAB> DetalheRetorno400Convenio7();
std::span<const cnab::TTabelaCNAB> TabelasRetorno();

// The occurrence rows the bank and CrediSIS give alike, each adding its own
// after them: return code to type, and type to the code written for it (the
// two directions are not inverse).
inline constexpr std::array<TOcorrenciaCNAB, 47> kOcorrenciasComuns = {{
    {fcAmbos, 2, toRetornoRegistroConfirmado},
    {fc240, 3, toRetornoRegistroRecusado},
    {fc400, 3, toRetornoComandoRecusado},
    {fc240, 4, toRetornoTransferenciaCarteiraEntrada},
    {fc240, 5, toRetornoTransferenciaCarteiraBaixa},
    {fc400, 5, toRetornoLiquidadoSemRegistro},
    {fcAmbos, 6, toRetornoLiquidado},
    {fc400, 7, toRetornoLiquidadoPorConta},
    {fc400, 8, toRetornoLiquidadoSaldoRestante},
    {fcAmbos, 9, toRetornoBaixaAutomatica},
    {fc400, 10, toRetornoBaixaSolicitada},
    {fcAmbos, 11, toRetornoTituloEmSer},
    {fcAmbos, 12, toRetornoAbatimentoConcedido},
    {fcAmbos, 13, toRetornoAbatimentoCancelado},
    {fcAmbos, 14, toRetornoVencimentoAlterado},
    {fc240, 15, toRetornoBaixadoFrancoPagamento},
    {fc400, 15, toRetornoLiquidadoEmCartorio},
    {fc400, 16, toRetornoConfirmacaoAlteracaoJurosMora},
    {fc240, 17, toRetornoLiquidadoSemRegistro},
    {fcAmbos, 19, toRetornoRecebimentoInstrucaoProtestar},
    {fc240, 20, toRetornoRecebimentoInstrucaoSustarProtesto},
    {fc400, 20, toRetornoDebitoEmConta},
    {fc240, 24, toRetornoRetiradoDeCartorio},
    {fc400, 24, toRetornoProtestoSustado},
    {fc240, 25, toRetornoBaixaPorProtesto},
    {fc400, 25, toRetornoJurosDispensados},
    {fc240, 26, toRetornoInstrucaoRejeitada},
    {fc240, 27, toRetornoAlteracaoUsoCedente},
    {fc240, 28, toRetornoDebitoTarifas},
    {fc400, 28, toRetornoManutencaoTituloVencido},
    {fc240, 29, toRetornoOcorrenciasDoSacado},
    {fc240, 30, toRetornoAlteracaoDadosRejeitados},
    {fc400, 31, toRetornoDescontoConcedido},
    {fc400, 32, toRetornoDescontoCancelado},
    {fc400, 33, toRetornoDescontoRetificado},
    {fc400, 34, toRetornoAlterarDataDesconto},
    {fc400, 35, toRetornoRecebimentoInstrucaoAlterarJuros},
    {fc400, 36, toRetornoRecebimentoInstrucaoDispensarJuros},
    {fc400, 37, toRetornoDispensarIndexador},
    {fc400, 38, toRetornoDispensarPrazoLimiteRecebimento},
    {fc400, 39, toRetornoAlterarPrazoLimiteRecebimento},
    {fcAmbos, 44, toRetornoChequeDevolvido},
    {fc400, 46, toRetornoChequePendenteCompensacao},
    {fc240, 50, toRetornoChequePendenteCompensacao},
    {fc400, 72, toRetornoTipoCobrancaAlterado},
    {fc400, 96, toRetornoDespesasProtesto},
    {fc400, 98, toRetornoDebitoCustasAntecipadas},
}};
inline constexpr std::array<TOcorrenciaCNAB, 47> kCodigosComuns = {{
    {fcAmbos, 13, toRetornoAbatimentoCancelado},
    {fcAmbos, 12, toRetornoAbatimentoConcedido},
    {fc240, 30, toRetornoAlteracaoDadosRejeitados},
    {fc240, 27, toRetornoAlteracaoUsoCedente},
    {fc400, 34, toRetornoAlterarDataDesconto},
    {fc400, 39, toRetornoAlterarPrazoLimiteRecebimento},
    {fc240, 25, toRetornoBaixaPorProtesto},
    {fc400, 10, toRetornoBaixaSolicitada},
    {fc240, 15, toRetornoBaixadoFrancoPagamento},
    {fcAmbos, 44, toRetornoChequeDevolvido},
    {fc240, 50, toRetornoChequePendenteCompensacao},
    {fc400, 3, toRetornoComandoRecusado},
    {fc400, 16, toRetornoConfirmacaoAlteracaoJurosMora},
    {fc400, 98, toRetornoDebitoCustasAntecipadas},
    {fc400, 20, toRetornoDebitoEmConta},
    {fc240, 28, toRetornoDebitoTarifas},
    {fc400, 32, toRetornoDescontoCancelado},
    {fc400, 31, toRetornoDescontoConcedido},
    {fc400, 33, toRetornoDescontoRetificado},
    {fc400, 96, toRetornoDespesasProtesto},
    {fc400, 97, toRetornoDespesasSustacaoProtesto},
    {fc400, 37, toRetornoDispensarIndexador},
    {fc400, 38, toRetornoDispensarPrazoLimiteRecebimento},
    {fc400, 22, toRetornoEnderecoSacadoAlterado},
    {fcAmbos, 23, toRetornoEntradaEmCartorio},
    {fc240, 26, toRetornoInstrucaoRejeitada},
    {fc400, 25, toRetornoJurosDispensados},
    {fcAmbos, 6, toRetornoLiquidado},
    {fc400, 15, toRetornoLiquidadoEmCartorio},
    {fc400, 7, toRetornoLiquidadoPorConta},
    {fc400, 8, toRetornoLiquidadoSaldoRestante},
    {fc240, 17, toRetornoLiquidadoSemRegistro},
    {fc400, 5, toRetornoLiquidadoSemRegistro},
    {fc400, 28, toRetornoManutencaoTituloVencido},
    {fc400, 21, toRetornoNomeSacadoAlterado},
    {fc240, 29, toRetornoOcorrenciasDoSacado},
    {fc400, 24, toRetornoProtestoSustado},
    {fc400, 35, toRetornoRecebimentoInstrucaoAlterarJuros},
    {fc400, 36, toRetornoRecebimentoInstrucaoDispensarJuros},
    {fcAmbos, 19, toRetornoRecebimentoInstrucaoProtestar},
    {fc240, 20, toRetornoRecebimentoInstrucaoSustarProtesto},
    {fc240, 24, toRetornoRetiradoDeCartorio},
    {fc400, 72, toRetornoTipoCobrancaAlterado},
    {fcAmbos, 11, toRetornoTituloEmSer},
    {fc240, 5, toRetornoTransferenciaCarteiraBaixa},
    {fc240, 4, toRetornoTransferenciaCarteiraEntrada},
    {fcAmbos, 14, toRetornoVencimentoAlterado},
}};

// Code tables another layout of the same family (CrediSIS) shares row for
// row: the occurrence texts by format and six reason lists (the lists are
// looked up when first read, so a table of another unit may hold them).
std::span<const TOcorrenciaCNAB> TextosOcorrencia();
TListaMotivos MotivosTarifa();
TListaMotivos MotivosLiquidacao400();
TListaMotivos MotivosRecusa400();
TListaMotivos MotivosCobrancaAlterada();
TListaMotivos MotivosBaixa();
TListaMotivos MotivosEntrada();

// The CNAB 400 return in the variant of the convênio's length, for any
// layout that takes these records (CrediSIS): the bank's own operations name
// the occurrences and reasons. With `motivosNegativacao` the short
// convênio's codes 85 and above carry reasons too.
void LerRetorno400(TRADuBancoClass &banco, const QStringList &Retorno, bool convenio7,
                   bool motivosNegativacao);

} // namespace bancobrasil
