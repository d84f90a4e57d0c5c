#pragma once
// Layout of bank 104 (Caixa Econômica Federal), carteiras "RG" (registered)
// and "SR" (unregistered): the modality code (carteira digit + issuer digit)
// in front of a 15-digit "nosso número", the bank's check digit (weights 9 to
// 2, remainder 10 gives 0), the beneficiary code of 6 digits + digit (7 digits
// without digit under layout versions 107/67 or file version 7) in the free
// field, the occurrence and reason tables of CNAB 240 and 400, both return
// readers and both remittance writers (CNAB 240 P, Q, R, S; CNAB 400 types 1
// and 2).
#include "raduboleto_bancoclass.h"
#include "raduboleto_codigos.h"
#include "raduboleto_registro.h"
#include "raduboleto_retorno_campos.h"

#include <span>

class TRADuCaixaEconomica : public TRADuBancoClass
{
  public:
    explicit TRADuCaixaEconomica(TRADuBanco *banco);

    // Detail segments written into the current CNAB 240 batch; the running
    // total of its face values is the base's ValorTotalTitulos. Both are
    // cleared by the file header and by the trailer.
    int QtdRegistrosLote = 0;

    QString GetLocalPagamento() const override;
    QString DefinirAceiteSN(const TRADuTitulo &Titulo) const override;
    void ValidarAgenciaDigito() const override;
    QString CalcularDigitoVerificador(const TRADuTitulo &Titulo) override;

    QString TipoOcorrenciaToDescricao(TRADuTipoOcorrencia TipoOcorrencia) const override;
    TRADuTipoOcorrencia CodOcorrenciaToTipo(int CodOcorrencia) const override;
    QString TipoOcorrenciaToCod(TRADuTipoOcorrencia TipoOcorrencia) const override;
    QString CodMotivoRejeicaoToDescricao(TRADuTipoOcorrencia TipoOcorrencia, int CodMotivo) const override;
    TRADuTipoOcorrencia CodOcorrenciaToTipoRemessa(int CodOcorrencia) const override;
    QString TipoOcorrenciaToCodRemessa(TRADuTipoOcorrencia TipoOcorrencia) const override;

    QString MontarCodigoBarras(const TRADuTitulo &Titulo) override;
    QString MontarCampoNossoNumero(const TRADuTitulo &Titulo) override;
    QString MontarCampoCodigoCedente(const TRADuTitulo &Titulo) const override;

    void GerarRegistroHeader400(int NumeroRemessa, QStringList &Remessa) override;
    QString GerarRegistroHeader240(int NumeroRemessa) override;
    void GerarRegistroTransacao400(TRADuTitulo &Titulo, QStringList &Remessa) override;
    QString GerarRegistroTransacao240(TRADuTitulo &Titulo) override;
    void GerarRegistroTrailler400(QStringList &Remessa) override;
    QString GerarRegistroTrailler240(int Entradas) override;

    void LerRetorno400(const QStringList &Retorno) override;
    void LerRetorno240(const QStringList &Retorno) override;

    // The beneficiary code zero-filled to 7 under versions 107/67 or file
    // version 7, to 6 otherwise (a longer code keeps its first characters).
    QString FormatarCodigoCedente() const;
    QString CalcularDigitoCodigoCedente() const;
    // "11"/"14" for RG, "21"/"24" for SR (second digit 1 when the bank
    // issues); any other carteira raises "Carteira Inválida."...
    QString MontarCodigoModalidade(const TRADuTitulo &Titulo) const;
    int ObterModalidade(const QString &Carteira, const TRADuTitulo &Titulo) const;
    // Modality code followed by the 15-digit "nosso número" (17 digits).
    QString MontarNossoNumeroComModalidade(const TRADuTitulo &Titulo) const;
    // 11/14 give "RG", 21/24 "SR"; anything else raises.
    static QString ModalidadeToCarteira(int Codigo);
    // Name of a liquidation channel of the CNAB 240 return; empty when unknown.
    static QString CanalLiquidacaoToDescricao(int Codigo);
    // The bank's check digit of a digit string (weights 9 to 2 from the
    // right, the remainder itself, 10 giving "0").
    static QString DigitoCaixa(const QString &Numero);
    // The message text of segment S (140 or 200 characters).
    static QString MontarMensagensSegmentoS(const TRADuTitulo &Titulo);
    // The type 2 record after a title's type 1, with a leading CR LF; empty
    // without messages. `Sequencia` is the type 1 record's sequence.
    QString MontarRegistroMensagens(const TRADuTitulo &Titulo, int Sequencia);

  private:
    // The remittance code of the beneficiary's inscription ("1"/"2" in CNAB
    // 240, "01"/"02" in CNAB 400) and of the issuer; refuse what these
    // layouts have no code for.
    QString TipoInscricaoCaixa(bool cnab400) const;
    QString CodigoEmissaoCaixa(bool cnab400) const;
    void LimparLoteCaixa();
};

namespace radubancocaixa {

// Sources of the return tables, for the fixtures the tests write with them.
enum HeaderRetorno240 {
    ch2Banco,
    ch2TipoInscricao,
    ch2CNPJCPF,
    ch2Agencia,
    ch2AgenciaDigito,
    ch2Conta,
    ch2Nome,
    ch2NomeBanco,
    ch2Data,
    ch2Hora,
    ch2NumeroArquivo,
    ch2Versao,
    ch2Fontes
};
enum LoteRetorno240 {
    cl2Banco,
    cl2Lote,
    cl2Operacao,
    cl2TipoInscricao,
    cl2Inscricao,
    cl2DataArquivo,
    cl2DataCredito,
    cl2Fontes
};
enum SegmentoRetorno240 {
    cs2Banco,
    cs2Lote,
    cs2Sequencia,
    cs2Ocorrencia,
    cs2Modalidade,
    cs2NossoNumero,
    cs2NumeroDocumento,
    cs2Vencimento,
    cs2Valor,
    cs2BancoCobrador,
    cs2AgenciaCobradora,
    cs2SeuNumero,
    cs2TipoPagador,
    cs2DocumentoPagador,
    cs2NomePagador,
    cs2Despesa,
    cs2Motivo,
    cs2FormaPagamento,
    cs2Juros,
    cs2Desconto,
    cs2Abatimento,
    cs2IOF,
    cs2Pago,
    cs2Recebido,
    cs2OutrasDespesas,
    cs2OutrosCreditos,
    cs2DataOcorrencia,
    cs2DataCredito,
    cs2Fontes
};
enum HeaderRetorno400 {
    ch4Agencia,
    ch4Codigo,
    ch4Nome,
    ch4Banco,
    ch4NomeBanco,
    ch4Data,
    ch4NumeroArquivo,
    ch4Sequencia,
    ch4Fontes
};
enum DetalheRetorno400 {
    cd4Tipo,
    cd4SeuNumero,
    cd4Modalidade,
    cd4NossoNumero,
    cd4Motivo,
    cd4Ocorrencia,
    cd4DataOcorrencia,
    cd4NumeroDocumento,
    cd4Vencimento,
    cd4Valor,
    cd4Despesa,
    cd4IOF,
    cd4Abatimento,
    cd4Desconto,
    cd4Recebido,
    cd4Juros,
    cd4OutrosCreditos,
    cd4DataCredito,
    cd4Sequencia,
    cd4Fontes
};

const cnab::TTabelasRetorno &RegistrosRetorno();
// The segment W, a return record of this bank alone.
std::span<const TCampoCNAB> SegmentoWRetorno240();

// Every record table of the layout (remittance and return), for the
// generated table test.
std::span<const cnab::TTabelaCNAB> Tabelas();

// The occurrence and reason tables, for the tests that walk them.
struct TTabelasCodigos
{
    std::span<const TOcorrenciaCNAB> Ocorrencias;
    std::span<const TGrupoMotivosCNAB> Motivos;
};
TTabelasCodigos TabelasCodigos();

// The return occurrences of the SICOB layout, which shares most rows with
// this one's (both stand in this layout's unit, the shared rows once).
std::span<const TOcorrenciaCNAB> OcorrenciasSicob();

} // namespace radubancocaixa
