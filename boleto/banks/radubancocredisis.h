#pragma once
// Layout of CrediSIS (bank 097): the nosso-número check digit and field, the
// barcode and printed boxes, the CNAB 240 and CNAB 400 remittance records
// (the files stores send: the program has no writer of its own for this
// bank), the return readers of both formats and the occurrence and reason
// tables by format. The return records are Banco do Brasil's, cut with its
// tables.
#include "raduboleto_bancoclass.h"
#include "raduboleto_registro.h"

#include <span>

class TRADuBancoCredisis : public TRADuBancoClass
{
  public:
    explicit TRADuBancoCredisis(TRADuBanco *banco);

    QString CalcularDigitoVerificador(const TRADuTitulo &Titulo) override;
    QString TipoOcorrenciaToDescricao(TRADuTipoOcorrencia TipoOcorrencia) const override;
    TRADuTipoOcorrencia CodOcorrenciaToTipo(int CodOcorrencia) const override;
    QString TipoOcorrenciaToCod(TRADuTipoOcorrencia TipoOcorrencia) const override;
    QString CodMotivoRejeicaoToDescricao(TRADuTipoOcorrencia TipoOcorrencia, int CodMotivo) const override;
    QString MontarCodigoBarras(const TRADuTitulo &Titulo) override;
    QString MontarCampoNossoNumero(const TRADuTitulo &Titulo) override;
    QString MontarCampoCodigoCedente(const TRADuTitulo &Titulo) const override;
    QString MontarCampoCarteira(const TRADuTitulo &Titulo) const override;

    void GerarRegistroHeader400(int NumeroRemessa, QStringList &Remessa) override;
    QString GerarRegistroHeader240(int NumeroRemessa) override;
    void GerarRegistroTransacao400(TRADuTitulo &Titulo, QStringList &Remessa) override;
    QString GerarRegistroTransacao240(TRADuTitulo &Titulo) override;
    QString GerarRegistroTrailler240(int Entradas) override;

    void LerRetorno400(const QStringList &Retorno) override;
    void LerRetorno240(const QStringList &Retorno) override;

    // The nosso número of the CNAB 400 detail: the convênio joined with the
    // number as Banco do Brasil joins them.
    QString MontarNossoNumeroConvenio(const TRADuTitulo &Titulo) const;
    // The two CNAB 400 record variants, by the length of the configured convênio.
    void LerRetorno400Convenio6(const QStringList &Retorno);
    void LerRetorno400Convenio7(const QStringList &Retorno);

  private:
    // Index of the last title written to CNAB 240: the next is looked for after it.
    int m_indice240 = -1;
};

// The sources of the remittance record tables, by which the writers fill
// them, and every table of the layout for the generated table test.
namespace radubancocredisis {

enum HeaderRemessa240 {
    ch2TipoInscricao,
    ch2CNPJCPF,
    ch2Convenio,
    ch2Agencia,
    ch2Conta,
    ch2ContaDigito,
    ch2Nome,
    ch2Data,
    ch2Hora,
    ch2NumeroRemessa,
    ch2Fontes
};

enum SegmentoRemessa240 {
    cs2Banco,
    cs2Sequencia,
    cs2Movimento,
    cs2Agencia,
    cs2Conta,
    cs2ContaDigito,
    cs2NossoNumero,
    cs2Emissao,
    cs2NumeroDocumento,
    cs2Vencimento,
    cs2Valor,
    cs2Especie,
    cs2Aceite,
    cs2DataDocumento,
    cs2CodigoJuros,
    cs2DataJuros,
    cs2Juros,
    cs2CodigoDesconto,
    cs2DataDesconto,
    cs2Desconto,
    cs2SeuNumero,
    cs2CodigoProtesto,
    cs2DiasProtesto,
    cs2TipoSacado,
    cs2DocumentoSacado,
    cs2NomeSacado,
    cs2Endereco,
    cs2Bairro,
    cs2CEP,
    cs2SufixoCEP,
    cs2Cidade,
    cs2UF,
    cs2CodigoDesconto2,
    cs2DataDesconto2,
    cs2Desconto2,
    cs2CodigoMulta,
    cs2DataMulta,
    cs2Multa,
    cs2Instrucao1,
    cs2Instrucao2,
    cs2QtdRegistros,
    cs2Fontes
};

enum HeaderRemessa400 {
    ch4Agencia,
    ch4AgenciaDigito,
    ch4Conta,
    ch4ContaDigito,
    ch4Convenio6,
    ch4Nome,
    ch4Data,
    ch4NumeroRemessa,
    ch4Convenio7,
    ch4Fontes
};

enum DetalheRemessa400 {
    cd4Tipo,
    cd4TipoCedente,
    cd4CNPJCPF,
    cd4Agencia,
    cd4AgenciaDigito,
    cd4Conta,
    cd4ContaDigito,
    cd4Convenio,
    cd4SeuNumero,
    cd4NossoNumero,
    cd4Digito,
    cd4Modalidade,
    cd4Caracteristica,
    cd4Carteira,
    cd4Ocorrencia,
    cd4NumeroDocumento,
    cd4Vencimento,
    cd4Valor,
    cd4Especie,
    cd4Aceite,
    cd4DataDocumento,
    cd4Instrucoes,
    cd4Juros,
    cd4DataDesconto,
    cd4Desconto,
    cd4IOF,
    cd4Abatimento,
    cd4TipoSacado,
    cd4DocumentoSacado,
    cd4NomeSacado,
    cd4Endereco,
    cd4Bairro,
    cd4CEP,
    cd4Cidade,
    cd4UF,
    cd4Mensagem,
    cd4DiasProtesto,
    cd4Sequencia,
    cd4CodigoMulta,
    cd4DataMulta,
    cd4Multa,
    cd4Fontes
};

// Every record table of the layout: its remittance records and the return
// records it shares with Banco do Brasil.
std::span<const cnab::TTabelaCNAB> Tabelas();

} // namespace radubancocredisis
