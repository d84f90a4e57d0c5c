#pragma once
// Layout of bank 085 (printed "AILOS"): a "nosso número" of 17 digits without
// check digit (the account with its digit in 8, the sequence in 9), the free
// field of the barcode (convênio, account, sequence, carteira), the printed
// boxes, the occurrence and reason tables of both formats and both return
// readers. The remittance files of this bank are the program's own writer
// (modules/boletos); the layout writes none.
#include "raduboleto_bancoclass.h"
#include "raduboleto_codigos.h"
#include "raduboleto_registro.h"

#include <span>

class TRADuBancoCecred : public TRADuBancoClass
{
  public:
    explicit TRADuBancoCecred(TRADuBanco *banco);

    QString GetLocalPagamento() const override;
    // An empty account digit is accepted: the bank's slips work without it.
    void ValidarContaDigito() const override;
    int CalcularTamMaximoNossoNumero(const QString &Carteira, const QString &NossoNumero,
                                     const QString &Convenio) const override;

    QString MontarCampoLivre(const TRADuTitulo &Titulo) override;
    QString MontarCampoNossoNumero(const TRADuTitulo &Titulo) override;
    QString MontarCampoCodigoCedente(const TRADuTitulo &Titulo) const override;

    // ---- code tables, by the component's LayoutRemessa
    QString TipoOcorrenciaToDescricao(TRADuTipoOcorrencia TipoOcorrencia) const override;
    TRADuTipoOcorrencia CodOcorrenciaToTipo(int CodOcorrencia) const override;
    QString TipoOcorrenciaToCod(TRADuTipoOcorrencia TipoOcorrencia) const override;
    QString CodMotivoRejeicaoToDescricao(TRADuTipoOcorrencia TipoOcorrencia, int CodMotivo) const override;

    // ---- return files
    void LerRetorno400(const QStringList &Retorno) override;
    void LerRetorno240(const QStringList &Retorno) override;

    // The digits of `texto` as a number without leading zeros ("0" for zeros
    // only), filled on the left with "0" to `largura` or cut to its leftmost
    // `largura`; an empty text when `texto` has no digit. Any length is read:
    // a long sequence never turns into zeros.
    static QString NumeroNaLarguraCecred(const QString &texto, int largura);
    // The account part of the "nosso número": account and digit as one
    // number in 8 digits. Shared with the program's writer, so the file and
    // the printed slip carry the same number. Raises naming the text when the
    // account and digit hold no digit.
    static QString ContaNossoNumero(const QString &Conta, const QString &ContaDigito);
};

namespace radubancocecred {

// Sources of the tables the return readers cut their lines with; the tests
// build their return lines from the same tables.
enum HeaderRetorno400 {
    hr4Identificacao,
    hr4Agencia,
    hr4AgenciaDigito,
    hr4Conta,
    hr4ContaDigito,
    hr4Codigo,
    hr4Nome,
    hr4Banco,
    hr4Data,
    hr4Sequencia,
    hr4Fontes
};
enum DetalheRetorno400 {
    dr4Tipo,
    dr4SeuNumero,
    dr4NossoNumero,
    dr4Motivo,
    dr4Carteira,
    dr4Ocorrencia,
    dr4DataOcorrencia,
    dr4NumeroDocumento,
    dr4Vencimento,
    dr4Valor,
    dr4DataCredito,
    dr4Despesa,
    dr4OutrasDespesas,
    dr4IOF,
    dr4Abatimento,
    dr4Desconto,
    dr4Juros,
    dr4OutrosCreditos,
    dr4Recebido,
    dr4Sequencia,
    dr4Fontes
};
enum HeaderRetorno240 {
    hr2Banco,
    hr2TipoInscricao,
    hr2CNPJCPF,
    hr2Convenio,
    hr2Agencia,
    hr2Conta,
    hr2Nome,
    hr2Data,
    hr2Numero,
    hr2Fontes
};
enum SegmentoTRetorno240 {
    tr2Banco,
    tr2Sequencia,
    tr2Movimento,
    tr2NossoNumero,
    tr2Carteira,
    tr2NumeroDocumento,
    tr2Vencimento,
    tr2Valor,
    tr2SeuNumero,
    tr2Despesa,
    tr2Motivos,
    tr2Fontes
};
enum SegmentoURetorno240 {
    ur2Banco,
    ur2Sequencia,
    ur2Juros,
    ur2Desconto,
    ur2Abatimento,
    ur2IOF,
    ur2Recebido,
    ur2OutrosCreditos,
    ur2DataOcorrencia,
    ur2DataCredito,
    ur2Fontes
};

// Every record table of the layout (return files only).
std::span<const cnab::TTabelaCNAB> Tabelas();
// One table by its name (empty span when there is none).
std::span<const TCampoCNAB> Tabela(const char *nome);

// The occurrence table of both formats and the reason groups, for the tests
// that walk every row.
std::span<const TOcorrenciaCNAB> Ocorrencias();

} // namespace radubancocecred
