#pragma once
// Layout of BRB (bank 070): the 25-digit key of the barcode's free field with
// its two control digits, the nosso-número field (the key's last twelve
// positions), the printed beneficiary code, the CNAB 400 return reader and
// the remittance records the program writes through the component: a
// 39-position header, 400-position details and the base trailer.
#include "raduboleto_bancoclass.h"
#include "raduboleto_registro.h"
#include "raduboleto_retorno_campos.h"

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
    brbh4Versao,
    brbh4Agencia,
    brbh4Conta,
    brbh4ContaDigito,
    brbh4Data,
    brbh4Hora,
    brbh4Quantidade,
    brbh4Fontes
};

enum DetalheRemessaBRB {
    brbd4Agencia,
    brbd4Conta,
    brbd4ContaDigito,
    brbd4DocumentoSacado,
    brbd4NomeSacado,
    brbd4Endereco,
    brbd4Cidade,
    brbd4UF,
    brbd4CEP,
    brbd4TipoSacado,
    brbd4SeuNumero,
    brbd4Modalidade,
    brbd4DataDocumento,
    brbd4Especie,
    brbd4Convenio,
    brbd4Vencimento,
    brbd4Valor,
    brbd4NossoNumero,
    brbd4CodigoJuros,
    brbd4Juros,
    brbd4Abatimento,
    brbd4CodigoDesconto,
    brbd4DataDesconto,
    brbd4Desconto,
    brbd4Instrucao1,
    brbd4Dias1,
    brbd4Instrucao2,
    brbd4Dias2,
    brbd4Multa,
    brbd4NomeCedente,
    brbd4Fontes
};

enum HeaderRetornoBRB { brbrh4Retorno, brbrh4Banco, brbrh4Data, brbrh4Sequencia, brbrh4Fontes };

enum DetalheRetornoBRB {
    brbrd4Tipo,
    brbrd4NossoNumero,
    brbrd4SeuNumero,
    brbrd4Ocorrencia,
    brbrd4DataOcorrencia,
    brbrd4NumeroDocumento,
    brbrd4Vencimento,
    brbrd4Valor,
    brbrd4Despesa,
    brbrd4Juros,
    brbrd4IOF,
    brbrd4Abatimento,
    brbrd4Desconto,
    brbrd4Recebido,
    brbrd4OutrosCreditos,
    brbrd4DataBaixa,
    brbrd4Sequencia,
    brbrd4Fontes
};

const cnab::TTabelasRetorno &RegistrosRetorno();

// Every record table of the layout (remittance and return).
std::span<const cnab::TTabelaCNAB> Tabelas();

} // namespace radubancobrb
