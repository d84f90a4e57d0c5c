/*
 * Builds the Bank 756 test data: a component set up with the standard beneficiary, single return
 * lines in the 400 and 240 layouts, and whole returns of any number of titles. The table-based
 * builders pass through one helper, which merges the caller's values over defaults, lets the named
 * table lay out the record, and then writes fixed texts at given columns. The bulk builders string
 * these lines together in file order, header first and trailer last, and number the records as
 * they go. The beneficiary's data is repeated as text in the setup and in the lines, so a change
 * to one must be carried to the others.
 */
#include "bancobancoob.h"

#include "platform/rtl/cp1252.h"

#include <vector>

namespace teste {

using namespace radubancobancoob;

namespace {

// The table's record with the default values, `valores` replacing or adding
// sources.
QString linhaBancoob(const char *tabela, QList<std::pair<int, QString>> padrao,
                     std::initializer_list<std::pair<int, QString>> valores, int fontes,
                     std::initializer_list<TPosicao> posicoes = {})
{
    // A source already among the defaults takes the caller's text, and one not there is appended.
    // RetornoBancoob400 relies on this: its dr4Sequencia of "3" for the second title takes the
    // place of the default "2".
    for (const auto &p : valores) {
        bool trocou = false;
        for (auto &atual : padrao)
            if (atual.first == p.first) {
                atual.second = p.second;
                trocou = true;
            }
        if (!trocou)
            padrao.append(p);
    }
    // One slot per source of the table, indexed by the source's enum value, so `fontes` must be
    // greater than every source used: the index is not checked. Slots nobody fills stay as empty
    // strings.
    std::vector<QString> v(static_cast<size_t>(fontes));
    for (const auto &[fonte, texto] : padrao)
        v[static_cast<size_t>(fonte)] = texto;
    // The record is composed before the fixed texts go in, so where the two meet in a column, the
    // text in `posicoes` wins, even over a value the caller passed in `valores`.
    QString linha = cnab::MontarRegistro(Tabela(tabela), v);
    // Columns count from 1 and QString from 0, hence the minus one. Each text replaces as many
    // characters as it has, which keeps the record's length: "756BANCOOBCED" at 77 covers columns
    // 77 to 89.
    for (const TPosicao &p : posicoes)
        linha.replace(p.Inicio - 1, p.Texto.size(), p.Texto);
    return linha;
}

// The first 14 columns of a segment: eight fixed characters, the number in 9-13 and the segment
// letter in 14, so 3 with T gives "7560001300003T". The padding never cuts, so a number above
// 99999 would push the letter to column 15.
QString inicio240Bancoob(int sequencia, QChar segmento)
{
    return QStringLiteral("75600013") + QString::number(sequencia).rightJustified(5, QLatin1Char('0')) +
           segmento;
}

} // namespace

void PrepararBancoob(TRADuBoleto &boleto)
{
    boleto.Banco().setTipoCobranca(cobBancoob);
    TRADuCedente &c = boleto.Cedente();
    // The literal holds an accented letter, so it is decoded explicitly as UTF-8. The return lines
    // carry the name in unaccented capitals.
    c.Nome = QString::fromUtf8("Loja de Informática Ltda");
    c.setTipoInscricao(pJuridica);
    c.setCNPJCPF(QStringLiteral("11222333000181"));
    c.CodigoCedente = QStringLiteral("123456");
    c.Modalidade = QStringLiteral("01");
    c.Convenio = QStringLiteral("123456");
    c.setAgencia(QStringLiteral("0001"));
    c.AgenciaDigito = QStringLiteral("9");
    c.setConta(QStringLiteral("12345"));
    c.ContaDigito = QStringLiteral("6");
    c.Operacao = QStringLiteral("1");
    c.Cidade = QStringLiteral("Campinas");
    c.CEP = QStringLiteral("13010-000");
}

QString HeaderBancoob400(const QString &identificacao)
{
    return linhaBancoob("header de retorno 400 do SICOOB",
                        {{hr4Identificacao, identificacao},
                         {hr4Codigo, QStringLiteral("00123456")},
                         {hr4Nome, QStringLiteral("LOJA DE INFORMATICA LTDA")},
                         {hr4Data, QStringLiteral("160326")},
                         {hr4Numero, QStringLiteral("42")},
                         {hr4Sequencia, QStringLiteral("1")}},
                        {}, hr4Fontes,
                        {{10, QStringLiteral("01COBRANCA")}, {77, QStringLiteral("756BANCOOBCED")}});
}

// The document number and "seu número" derive from the nosso número, so 0000001 gives DOC0000001
// and NF-0000001, and details in one file stay distinguishable. The amounts agree: 12345 of value
// plus 210 of interest makes the 12555 received, with the fee of 250 left out of that sum.
QString DetalheBancoob400(const QString &nossoNumero, const QString &ocorrencia,
                          std::initializer_list<std::pair<int, QString>> valores)
{
    return linhaBancoob("detalhe de retorno 400 do SICOOB",
                        {{dr4Tipo, QStringLiteral("1")},
                         {dr4TipoInscricao, QStringLiteral("02")},
                         {dr4CNPJCPF, QStringLiteral("11222333000181")},
                         {dr4Agencia, QStringLiteral("0001")},
                         {dr4AgenciaDigito, QStringLiteral("9")},
                         {dr4Conta, QStringLiteral("00012345")},
                         {dr4ContaDigito, QStringLiteral("6")},
                         {dr4SeuNumero, QStringLiteral("NF-") + nossoNumero},
                         {dr4InicioNossoNumero, QStringLiteral("9999")},
                         {dr4NossoNumero, nossoNumero},
                         {dr4Carteira, QStringLiteral("001")},
                         {dr4Ocorrencia, ocorrencia},
                         {dr4DataOcorrencia, QStringLiteral("160326")},
                         {dr4NumeroDocumento, QStringLiteral("DOC") + nossoNumero},
                         {dr4Vencimento, QStringLiteral("300426")},
                         {dr4Valor, QStringLiteral("12345")},
                         {dr4DataCredito, QStringLiteral("170326")},
                         {dr4Despesa, QStringLiteral("250")},
                         {dr4Recebido, QStringLiteral("12555")},
                         {dr4Juros, QStringLiteral("210")},
                         {dr4Sequencia, QStringLiteral("2")}},
                        valores, dr4Fontes);
}

QString TrailerBancoob400()
{
    return LinhaDePosicoes(400, {{1, QStringLiteral("9201756")}, {395, QStringLiteral("000009")}});
}

// The texts placed by column are written last: zeros at 4-8, the inscription type 2 followed by
// the 14 digits of the CNPJ at 18-32, and the 2 at 143. An override in `valores` cannot change
// those columns.
QString HeaderBancoob240(const QString &banco, std::initializer_list<std::pair<int, QString>> valores)
{
    return linhaBancoob(
        "header de arquivo de retorno 240 do SICOOB",
        {{hr2Banco, banco},
         {hr2Agencia, QStringLiteral("00001")},
         {hr2Conta, QStringLiteral("000000012345")},
         {hr2ContaDigito, QStringLiteral("6")},
         {hr2Nome, QStringLiteral("LOJA DE INFORMATICA LTDA")},
         {hr2Data, QStringLiteral("16032026")},
         {hr2Numero, QStringLiteral("42")}},
        valores, hr2Fontes,
        {{4, QStringLiteral("00000")}, {18, QStringLiteral("211222333000181")}, {143, QStringLiteral("2")}});
}

QString LoteBancoob240(std::initializer_list<std::pair<int, QString>> valores)
{
    return linhaBancoob("header de lote de retorno 240 do SICOOB",
                        {{lr2TipoInscricao, QStringLiteral("2")},
                         {lr2CNPJCPF, QStringLiteral("011222333000181")},
                         {lr2DataCredito, QStringLiteral("17032026")}},
                        valores, lr2Fontes, {{1, QStringLiteral("75600011T01")}});
}

// Carries the same title as the 400 detail, with dates in eight digits instead of six. Columns
// 1-14 come from inicio240Bancoob after the table is applied, so bank, number and segment letter
// cannot be altered through `valores`.
QString SegmentoTBancoob240(int sequencia, const QString &nossoNumero, const QString &movimento,
                            const QString &motivos, std::initializer_list<std::pair<int, QString>> valores)
{
    return linhaBancoob("segmento T de retorno 240 do SICOOB",
                        {{tr2Segmento, QStringLiteral("T")},
                         {tr2Movimento, movimento},
                         {tr2NossoNumero, nossoNumero},
                         {tr2Carteira, QStringLiteral("1")},
                         {tr2NumeroDocumento, QStringLiteral("DOC") + nossoNumero},
                         {tr2Vencimento, QStringLiteral("30042026")},
                         {tr2Valor, QStringLiteral("12345")},
                         {tr2SeuNumero, QStringLiteral("NF-") + nossoNumero},
                         {tr2Pessoa, QStringLiteral("1")},
                         {tr2Documento, QStringLiteral("00012345678909")},
                         {tr2NomeSacado, QStringLiteral("JOSE DA SILVA")},
                         {tr2Despesa, QStringLiteral("250")},
                         {tr2Motivos, motivos}},
                        valores, tr2Fontes, {{1, inicio240Bancoob(sequencia, QLatin1Char('T'))}});
}

// Completes the segment T that goes before it, so its number should be the next one. Its amounts
// follow from the T: 12345 of value plus 210 of interest gives 12555, both paid and received.
QString SegmentoUBancoob240(int sequencia)
{
    return linhaBancoob("segmento U de retorno 240 do SICOOB",
                        {{ur2Segmento, QStringLiteral("U")},
                         {ur2Juros, QStringLiteral("210")},
                         {ur2Pago, QStringLiteral("12555")},
                         {ur2Recebido, QStringLiteral("12555")},
                         {ur2DataOcorrencia, QStringLiteral("16032026")},
                         {ur2DataCredito, QStringLiteral("17032026")}},
                        {}, ur2Fontes, {{1, inicio240Bancoob(sequencia, QLatin1Char('U'))}});
}

QString SegmentoWBancoob240(int sequencia, const QString &movimento, const QString &motivo)
{
    return linhaBancoob("segmento W de retorno 240 do SICOOB",
                        {{wr2Segmento, QStringLiteral("W")}, {wr2Movimento, movimento}, {wr2Motivo, motivo}},
                        {}, wr2Fontes, {{1, inicio240Bancoob(sequencia, QLatin1Char('W'))}});
}

QString TrailerBancoob240()
{
    return LinhaDePosicoes(240, {{1, QStringLiteral("75699999")}});
}

QByteArray ArquivoRetornoBancoob(const QStringList &linhas)
{
    return ArquivoDeRetorno(linhas);
}

QByteArray RetornoBancoob400(int titulos)
{
    QStringList linhas{HeaderBancoob400()};
    linhas.reserve(titulos + 2);
    // The header is record 1, so the first title gets number 2, and title i+1 gets i+2. With zero
    // titles the file is just header and trailer.
    for (int i = 0; i < titulos; ++i)
        linhas << DetalheBancoob400(QString::number(i + 1).rightJustified(7, QLatin1Char('0')),
                                    QStringLiteral("06"), {{dr4Sequencia, QString::number(i + 2)}});
    linhas << TrailerBancoob400();
    return ArquivoRetornoBancoob(linhas);
}

QByteArray RetornoBancoob240(int titulos)
{
    QStringList linhas{HeaderBancoob240(), LoteBancoob240()};
    linhas.reserve(2 * titulos + 4);
    // Each title takes two consecutive numbers, the odd one for T and the even one for U: the
    // third title (i = 2) gets 5 and 6. The five-digit field holds this up to 49999 titles.
    for (int i = 0; i < titulos; ++i) {
        const QString numero = QString::number(i + 1).rightJustified(7, QLatin1Char('0'));
        linhas << SegmentoTBancoob240(2 * i + 1, numero, QStringLiteral("06"), QStringLiteral("01"));
        linhas << SegmentoUBancoob240(2 * i + 2);
    }
    // The batch trailer is written here because TrailerBancoob240 gives only the file's, and the
    // batch has to close before the file does. With the two headers, these make the 4 extra lines
    // reserved above.
    linhas << LinhaDePosicoes(240, {{1, QStringLiteral("75600015")}}) << TrailerBancoob240();
    return ArquivoRetornoBancoob(linhas);
}

// The span is only a view: the tables belong to radubancobancoob and the caller must not treat
// them as a copy.
std::span<const cnab::TTabelaCNAB> TabelasBancoob()
{
    return radubancobancoob::Tabelas();
}

} // namespace teste
