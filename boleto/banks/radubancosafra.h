#pragma once
// Layout of Banco Safra (bank 422): the nosso número of 9 digits without a
// check digit, the barcode's free field ("7", agency, account and its digit,
// number, "2"), the printed boxes, the occurrence and rejection tables and the
// readers of both return formats. The bank's remittance files come from the
// program's own writer (CNAB 400 only).
#include "raduboleto_bancoclass.h"
#include "raduboleto_registro.h"
#include "raduboleto_retorno_campos.h"

#include <span>

class TRADuBancoSafra : public TRADuBancoClass
{
  public:
    explicit TRADuBancoSafra(TRADuBanco *banco);

    QString MontarCampoLivre(const TRADuTitulo &Titulo) override;
    QString MontarCampoNossoNumero(const TRADuTitulo &Titulo) override;
    QString MontarCampoCodigoCedente(const TRADuTitulo &Titulo) const override;

    TRADuTipoOcorrencia CodOcorrenciaToTipo(int CodOcorrencia) const override;
    QString CodMotivoRejeicaoToDescricao(TRADuTipoOcorrencia TipoOcorrencia, int CodMotivo) const override;

    void LerRetorno400(const QStringList &Retorno) override;
    void LerRetorno240(const QStringList &Retorno) override;
};

// The positions the readers cut, as record tables: the generated table test
// walks them and the tests compose their return lines from them.
namespace radubancosafra {

enum HeaderRetorno400Safra { sfh4Banco, sfh4Codigo, sfh4Nome, sfh4Data, sfh4Numero, sfh4Fontes };

enum DetalheRetorno400Safra {
    sfd4Tipo,
    sfd4TipoInscricao,
    sfd4CNPJCPF,
    sfd4Agencia,
    sfd4Conta,
    sfd4ContaDigito,
    sfd4SeuNumero,
    sfd4NossoNumero,
    sfd4Motivo,
    sfd4Carteira,
    sfd4Ocorrencia,
    sfd4DataOcorrencia,
    sfd4NumeroDocumento,
    sfd4Vencimento,
    sfd4Valor,
    sfd4Especie,
    sfd4Despesa,
    sfd4OutrasDespesas,
    sfd4IOF,
    sfd4Abatimento,
    sfd4Desconto,
    sfd4Recebido,
    sfd4Juros,
    sfd4OutrosCreditos,
    sfd4DataCredito,
    sfd4Sequencia,
    sfd4Fontes
};

enum HeaderRetorno240Safra {
    sfh2Banco,
    sfh2TipoInscricao,
    sfh2CNPJCPF,
    sfh2Convenio,
    sfh2Agencia,
    sfh2AgenciaDigito,
    sfh2Conta,
    sfh2ContaDigito,
    sfh2Nome,
    sfh2Data,
    sfh2Numero,
    sfh2Fontes
};

enum SegmentoRetorno240Safra {
    sfs2Banco,
    sfs2Sequencia,
    sfs2Ocorrencia,
    sfs2NossoNumero,
    sfs2Carteira,
    sfs2NumeroDocumento,
    sfs2Vencimento,
    sfs2Valor,
    sfs2SeuNumero,
    sfs2Despesa,
    sfs2Motivos,
    sfs2Juros,
    sfs2Desconto,
    sfs2Abatimento,
    sfs2IOF,
    sfs2Pago,
    sfs2Recebido,
    sfs2OutrasDespesas,
    sfs2OutrosCreditos,
    sfs2DataOcorrencia,
    sfs2DataCredito,
    sfs2Fontes
};

const cnab::TTabelasRetorno &RegistrosRetorno();

// Every record table of the layout (its return files).
std::span<const cnab::TTabelaCNAB> Tabelas();

} // namespace radubancosafra
