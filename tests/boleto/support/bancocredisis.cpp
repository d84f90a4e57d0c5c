/*
 * Sets up a component for CrediSIS and composes the lines of its CNAB 400 and CNAB 240 return
 * files. Headers, details and segments are built by filing each text under its field number and
 * letting a record table place it; the trailers are written by column. The line builders can be
 * used alone for a single record, while RetornoCredisis400 and RetornoCredisis240 chain them into
 * whole files: header, titles, trailers. The beneficiary's data is repeated as literals in the
 * setup and in both headers, so a change in one place has to be made in the others.
 */
#include "bancocredisis.h"

#include "radubancobrasil.h"
#include "radubancocredisis.h"

#include "platform/rtl/cp1252.h"

namespace teste {

using namespace bancobrasil;

// Convênio and beneficiary code share the value 12345, which the headers carry as 012345 (CNAB
// 400) and 000012345 (CNAB 240). The modality is cleared explicitly so that a value set earlier on
// the same component does not remain.
void PrepararCredisis(TRADuBoleto &boleto)
{
    boleto.Banco().setTipoCobranca(cobCrediSIS);
    TRADuCedente &c = boleto.Cedente();
    c.Nome = QString::fromUtf8("Loja de Informática Ltda");
    c.setTipoInscricao(pJuridica);
    c.setCNPJCPF(QStringLiteral("11222333000181"));
    c.Convenio = QStringLiteral("12345");
    c.CodigoCedente = QStringLiteral("12345");
    c.setAgencia(QStringLiteral("0101"));
    c.AgenciaDigito = QStringLiteral("5");
    c.setConta(QStringLiteral("000000012345"));
    c.ContaDigito = QStringLiteral("6");
    c.Modalidade.clear();
    c.ResponEmissao = tbCliEmite;
}

std::span<const cnab::TTabelaCNAB> TabelasCredisis()
{
    return radubancocredisis::Tabelas();
}

// An empty convenio7 puts 012345 in the short field. Any other text zeroes the short field and
// goes in the long one, so the line has one real agreement number. The account is the last eight
// digits of 000000012345.
QString HeaderCredisis400(const QString &convenio7)
{
    return LinhaDeTabela(RegistrosRetorno().Header400,
                         {{bbh4Agencia, "0101"},
                          {bbh4AgenciaDigito, "5"},
                          {bbh4Conta, "00012345"},
                          {bbh4ContaDigito, "6"},
                          {bbh4Convenio6, convenio7.isEmpty() ? "012345" : "000000"},
                          {bbh4Nome, "LOJA DE INFORMATICA LTDA"},
                          {bbh4Banco, "097"},
                          {bbh4Data, "160326"},
                          {bbh4NumeroArquivo, "15"},
                          {bbh4Convenio7, convenio7},
                          {bbh4Sequencia, "1"}});
}

// The flag picks two things that must agree: record type 7 with the table for seven-digit
// agreements, or type 1 with the ordinary table. Amounts are in cents, so 12345 is 123.45.
QString DetalheCredisis400(bool convenio7, const QString &nossoNumero, const QString &ocorrencia,
                           const QString &motivo, std::initializer_list<std::pair<int, QString>> valores)
{
    std::vector<std::pair<int, QString>> v{{bbd4Tipo, convenio7 ? "7" : "1"},
                                           {bbd4SeuNumero, "SEU-1"},
                                           {bbd4NossoNumero, nossoNumero},
                                           {bbd4Motivo, motivo},
                                           {bbd4Carteira, "17"},
                                           {bbd4Ocorrencia, ocorrencia},
                                           {bbd4DataOcorrencia, "160326"},
                                           {bbd4NumeroDocumento, "DOC-1"},
                                           {bbd4Vencimento, "300426"},
                                           {bbd4Valor, "12345"},
                                           {bbd4DataCredito, "170326"},
                                           {bbd4Despesa, "250"},
                                           {bbd4Recebido, "12345"},
                                           {bbd4Juros, "100"},
                                           {bbd4Sequencia, "2"}};
    // The caller's pairs go after the defaults because the loop below assigns in order and the
    // last text for a field stands: {bbd4Sequencia, "7"} replaces the default "2".
    for (const auto &p : valores)
        v.push_back(p);
    // Fields without a pair stay null strings. The index is not checked, so field numbers must lie
    // between 0 and bbd4Fontes - 1.
    std::array<QString, bbd4Fontes> fontes;
    for (const auto &[f, texto] : v)
        fontes[static_cast<size_t>(f)] = texto;
    return cnab::MontarRegistro(convenio7 ? DetalheRetorno400Convenio7() : RegistrosRetorno().Detalhe400,
                                fontes);
}

// Sequence 000003 fits a file of one header, one detail and this trailer.
QString TrailerCredisis400()
{
    return LinhaDePosicoes(400, {{1, QStringLiteral("9")}, {395, QStringLiteral("000003")}});
}

QString HeaderCredisis240(const QString &banco, std::initializer_list<std::pair<int, QString>> valores)
{
    std::array<QString, bbh2Fontes> f;
    f[bbh2Banco] = banco;
    f[bbh2TipoInscricao] = QStringLiteral("2");
    f[bbh2CNPJCPF] = QStringLiteral("11222333000181");
    f[bbh2Convenio] = QStringLiteral("000012345");
    f[bbh2Agencia] = QStringLiteral("00101");
    f[bbh2AgenciaDigito] = QStringLiteral("5");
    f[bbh2Conta] = QStringLiteral("000000012345");
    f[bbh2ContaDigito] = QStringLiteral("6");
    f[bbh2Nome] = QStringLiteral("LOJA DE INFORMATICA LTDA");
    f[bbh2Data] = QStringLiteral("16032026");
    f[bbh2NumeroArquivo] = QStringLiteral("15");
    // Assigned last, so a pair for bbh2Banco would override even the banco argument.
    for (const auto &[fonte, texto] : valores)
        f[static_cast<size_t>(fonte)] = texto;
    return cnab::MontarRegistro(RegistrosRetorno().HeaderArquivo240, f);
}

// nossoNumero is padded with zeros to six characters and follows a fixed prefix of 14, which fills
// the field's 20: "1" gives 09760101012345000001. Longer input is not cut, so pass six characters
// at most.
QString SegmentoTCredisis240(int sequencia, const QString &nossoNumero, const QString &ocorrencia,
                             const QString &motivos, std::initializer_list<std::pair<int, QString>> valores)
{
    std::array<QString, bbs2Fontes> f;
    f[bbs2Banco] = QStringLiteral("097");
    f[bbs2Lote] = QStringLiteral("1");
    f[bbs2Sequencia] = QString::number(sequencia);
    f[bbs2Ocorrencia] = ocorrencia;
    // The nosso número of 6 at 52-57: the last six of the 20 at 38.
    f[bbs2NossoNumero] = QStringLiteral("09760101012345") + nossoNumero.rightJustified(6, QLatin1Char('0'));
    f[bbs2Carteira] = QStringLiteral("1");
    f[bbs2NumeroDocumento] = QStringLiteral("DOC-1");
    f[bbs2Vencimento] = QStringLiteral("30042026");
    f[bbs2Valor] = QStringLiteral("12345");
    f[bbs2SeuNumero] = QStringLiteral("SEU-1");
    f[bbs2Despesa] = QStringLiteral("250");
    f[bbs2Motivos] = motivos;
    for (const auto &[fonte, texto] : valores)
        f[static_cast<size_t>(fonte)] = texto;
    return cnab::MontarRegistro(RegistrosRetorno().SegmentoT240, f);
}

// Pago is 12445, the 12345 of segment T plus 100 of interest; discount, abatement and IOF are not
// worked into it. Recebido holds the unrelated 99999, so a test can tell which of the two fields
// was read.
QString SegmentoUCredisis240(int sequencia)
{
    std::array<QString, bbs2Fontes> f;
    f[bbs2Banco] = QStringLiteral("097");
    f[bbs2Lote] = QStringLiteral("1");
    f[bbs2Sequencia] = QString::number(sequencia);
    f[bbs2Juros] = QStringLiteral("100");
    f[bbs2Desconto] = QStringLiteral("50");
    f[bbs2Abatimento] = QStringLiteral("25");
    f[bbs2IOF] = QStringLiteral("10");
    f[bbs2Pago] = QStringLiteral("12445");
    f[bbs2Recebido] = QStringLiteral("99999");
    f[bbs2OutrasDespesas] = QStringLiteral("5");
    f[bbs2OutrosCreditos] = QStringLiteral("7");
    f[bbs2DataOcorrencia] = QStringLiteral("16032026");
    f[bbs2DataCredito] = QStringLiteral("00000000");
    return cnab::MontarRegistro(RegistrosRetorno().SegmentoU240, f);
}

// Column 8 is the record type: 5 closes batch 0001, then 9 closes the file under batch number
// 9999.
QStringList TrailersCredisis240()
{
    return {LinhaDePosicoes(240, {{1, QStringLiteral("09700015")}}),
            LinhaDePosicoes(240, {{1, QStringLiteral("09799999")}})};
}

QByteArray ArquivoRetornoCredisis(const QStringList &linhas)
{
    return ArquivoDeRetorno(linhas);
}

QByteArray RetornoCredisis400(int titulos)
{
    QStringList linhas{HeaderCredisis400()};
    linhas.reserve(titulos + 2);
    // The header is record 1, so title i is record i + 2. The first title gets nosso número
    // 00000000001 and sequence 2, passed as an override of the default.
    for (int i = 0; i < titulos; ++i)
        linhas << DetalheCredisis400(false, QString::number(i + 1).rightJustified(11, QLatin1Char('0')),
                                     QStringLiteral("06"), QStringLiteral("00"),
                                     {{bbd4Sequencia, QString::number(i + 2)}});
    linhas << TrailerCredisis400();
    return ArquivoRetornoCredisis(linhas);
}

QByteArray RetornoCredisis240(int titulos)
{
    QStringList linhas{HeaderCredisis240()};
    // Room for the header, two segments per title and the two trailers.
    linhas.reserve(2 * titulos + 3);
    for (int i = 0; i < titulos; ++i) {
        // Each T comes directly before its own U, and the numbering runs across both: titles 0 and
        // 1 give 1, 2 and 3, 4.
        linhas << SegmentoTCredisis240(2 * i + 1, QString::number(i + 1), QStringLiteral("06"));
        linhas << SegmentoUCredisis240(2 * i + 2);
    }
    linhas << TrailersCredisis240();
    return ArquivoRetornoCredisis(linhas);
}

} // namespace teste
