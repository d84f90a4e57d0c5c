#pragma once
// Layout of BRB (bank 070): the 25-digit key of the barcode's free field with
// its two control digits, the nosso-número field (the key's last twelve
// positions), the printed beneficiary code, the CNAB 400 return reader and
// the remittance records the program writes through the component: a
// 39-position header, 400-position details and the base trailer.
#include "raduboleto_bancoclass.h"
#include "raduboleto_registro.h"

#include <span>

class TRADuBancoBRB : public TRADuBancoClass
{
  public:
    explicit TRADuBancoBRB(TRADuBanco *banco);

    QString MontarCampoLivre(const TRADuTitulo &Titulo) override;
    QString MontarCampoNossoNumero(const TRADuTitulo &Titulo) override;
    QString MontarCampoCodigoCedente(const TRADuTitulo &Titulo) const override;
    TRADuTipoOcorrencia CodOcorrenciaToTipo(int CodOcorrencia) const override;

    void GerarRegistroHeader400(int NumeroRemessa, QStringList &Remessa) override;
    void GerarRegistroTransacao400(TRADuTitulo &Titulo, QStringList &Remessa) override;

    void LerRetorno400(const QStringList &Retorno) override;

    // The key: branch, account, digit, modality, nosso número, "070" and the
    // two control digits.
    QString MontarCampoLivreBRB(const TRADuTitulo &Titulo) const;
    // The two control digits of the key's first 23 positions (the toolkit's
    // double digit, shared with Banrisul and Banestes).
    static QString CalcularNumeroControle(const QString &Digitos);
};

namespace radubancobrb {

enum HeaderRemessaBRB {
    rh4Versao,
    rh4Agencia,
    rh4Conta,
    rh4ContaDigito,
    rh4Data,
    rh4Hora,
    rh4Quantidade,
    rh4Fontes
};

enum DetalheRemessaBRB {
    rd4Agencia,
    rd4Conta,
    rd4ContaDigito,
    rd4DocumentoSacado,
    rd4NomeSacado,
    rd4Endereco,
    rd4Cidade,
    rd4UF,
    rd4CEP,
    rd4TipoSacado,
    rd4SeuNumero,
    rd4Modalidade,
    rd4DataDocumento,
    rd4Especie,
    rd4Convenio,
    rd4Vencimento,
    rd4Valor,
    rd4NossoNumero,
    rd4CodigoJuros,
    rd4Juros,
    rd4Abatimento,
    rd4CodigoDesconto,
    rd4DataDesconto,
    rd4Desconto,
    rd4Instrucao1,
    rd4Dias1,
    rd4Instrucao2,
    rd4Dias2,
    rd4Multa,
    rd4NomeCedente,
    rd4Fontes
};

enum HeaderRetornoBRB { bh4Retorno, bh4Banco, bh4Data, bh4Sequencia, bh4Fontes };

enum DetalheRetornoBRB {
    bd4Tipo,
    bd4NossoNumero,
    bd4SeuNumero,
    bd4Ocorrencia,
    bd4DataOcorrencia,
    bd4NumeroDocumento,
    bd4Vencimento,
    bd4Valor,
    bd4Despesa,
    bd4Juros,
    bd4IOF,
    bd4Abatimento,
    bd4Desconto,
    bd4Recebido,
    bd4OutrosCreditos,
    bd4DataBaixa,
    bd4Sequencia,
    bd4Fontes
};

std::span<const TCampoCNAB> HeaderRemessa();
std::span<const TCampoCNAB> DetalheRemessa();
std::span<const TCampoCNAB> HeaderRetorno();
std::span<const TCampoCNAB> DetalheRetorno();

// Every record table of the layout (remittance and return).
std::span<const cnab::TTabelaCNAB> Tabelas();

} // namespace radubancobrb
