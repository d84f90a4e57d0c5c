/*
 * Sets up a component for bank 341 and writes its return lines in CNAB 400 and CNAB 240, all by
 * 1-based column with texts already padded. A CNAB 400 detail starts from a full default title,
 * over which a caller can lay other texts. RetornoItau400 numbers such details and closes them
 * between header and trailer. The same sample title appears in both formats, so its amounts and
 * dates have to be kept in step.
 */
#include "bancoitau.h"

#include "platform/rtl/cp1252.h"

namespace teste {

// The agency has no digit, and any earlier one is cleared. Agency and account return in the CNAB
// 400 lines as 005700721923: 0057, two zeros, 72192 and the digit 3.
void PrepararItau(TRADuBoleto &boleto)
{
    boleto.Banco().setTipoCobranca(cobItau);
    TRADuCedente &c = boleto.Cedente();
    c.Nome = QString::fromUtf8("Loja de Informática Ltda");
    c.setTipoInscricao(pJuridica);
    c.setCNPJCPF(QStringLiteral("11222333000181"));
    c.setAgencia(QStringLiteral("0057"));
    c.AgenciaDigito.clear();
    c.setConta(QStringLiteral("72192"));
    c.ContaDigito = QStringLiteral("3");
    c.Cidade = QStringLiteral("Campinas");
    c.CEP = QStringLiteral("13010-000");
}

// The bank's name is joined to banco, so it starts at column 80 when the code has three
// characters.
QString HeaderItau400(const QString &banco)
{
    return LinhaDePosicoes(400, {{1, QStringLiteral("02RETORNO01COBRANCA")},
                                 {27, QStringLiteral("005700721923")},
                                 {47, QStringLiteral("LOJA DE INFORMATICA LTDA")},
                                 {77, banco + QStringLiteral("BANCO ITAU SA")},
                                 {95, QStringLiteral("160326")},
                                 {109, QStringLiteral("00042")},
                                 {114, QStringLiteral("170326")},
                                 {395, QStringLiteral("000001")}});
}

// nossoNumero goes into three places: after CAIXA- at 38, alone at 63 and after NF at 117. With
// eight characters the last one ends at column 126. The amount paid, 12555, is the title's 12345
// plus the 210 at column 267, in cents.
QString DetalheItau400(const QString &nossoNumero, const QString &ocorrencia,
                       std::initializer_list<TPosicao> posicoes)
{
    QString linha = LinhaDePosicoes(400, {{1, QStringLiteral("10211222333000181")},
                                          {18, QStringLiteral("005700721923")},
                                          {38, QStringLiteral("CAIXA-") + nossoNumero},
                                          {63, nossoNumero},
                                          {83, QStringLiteral("109")},
                                          {108, QStringLiteral("I") + ocorrencia + QStringLiteral("160326")},
                                          {117, QStringLiteral("NF") + nossoNumero},
                                          {147, QStringLiteral("300426")},
                                          {153, QStringLiteral("0000000012345")},
                                          {166, QStringLiteral("3410057")},
                                          {174, QStringLiteral("01")},
                                          {176, QStringLiteral("0000000000250")},
                                          {254, QStringLiteral("0000000012555")},
                                          {267, QStringLiteral("0000000000210")},
                                          {296, QStringLiteral("170326")},
                                          {302, QStringLiteral("0000")},
                                          {325, QStringLiteral("JOSE DA SILVA")},
                                          {378, QStringLiteral("00000000")},
                                          {393, QStringLiteral("BF")},
                                          {395, QStringLiteral("000002")}});
    // Laid over the finished line, so these texts win over the defaults. Inicio counts from 1 and
    // the string from 0: {302, "1234"} replaces indexes 301 to 304. As many characters are taken
    // out as put in, which keeps the line at 400 as long as the text ends by column 400.
    for (const TPosicao &p : posicoes)
        linha.replace(p.Inicio - 1, p.Texto.size(), p.Texto);
    return linha;
}

// Record type 3 with the payload from column 2, which leaves 393 characters before the sequence.
// Number 000003 places it after a header and one detail.
QString PixItau400(const QString &payload)
{
    return LinhaDePosicoes(400, {{1, QStringLiteral("3") + payload}, {395, QStringLiteral("000003")}});
}

QString TrailerItau400()
{
    return LinhaDePosicoes(400, {{1, QStringLiteral("9201341")}, {395, QStringLiteral("000009")}});
}

// Column 53 starts a block of 20: agency in five digits, a blank, account in twelve, a blank and
// the digit. The block at 143 holds a 2, the date 16032026, the time 120000 and file number
// 000042.
QString HeaderItau240()
{
    return LinhaDePosicoes(240, {{1, QStringLiteral("34100000")},
                                 {18, QStringLiteral("211222333000181")},
                                 {53, QStringLiteral("00057 000000072192 3")},
                                 {73, QStringLiteral("LOJA DE INFORMATICA LTDA")},
                                 {103, QStringLiteral("BANCO ITAU SA")},
                                 {143, QStringLiteral("216032026120000000042")}});
}

// nossoNumero goes in whole at column 41, after the carteira 109. In the document number only its
// last eight characters are used, which with NF gives at most ten from column 59.
QString SegmentoTItau240(const QString &nossoNumero, const QString &ocorrencia, const QString &motivos)
{
    return LinhaDePosicoes(240, {{1, QStringLiteral("34100013")},
                                 {9, QStringLiteral("00001T ") + ocorrencia},
                                 {18, QStringLiteral("0005700000007219231")},
                                 {38, QStringLiteral("109") + nossoNumero},
                                 {58, QStringLiteral("1NF") + nossoNumero.right(8)},
                                 {74, QStringLiteral("30042026000000000012345")},
                                 {199, QStringLiteral("000000000000250")},
                                 {214, motivos}});
}

// Completes the title of segment T: 12555 paid is its 12345 plus 210 of interest. The occurrence
// is fixed at 06, whatever code the T was given.
QString SegmentoUItau240()
{
    return LinhaDePosicoes(240, {{1, QStringLiteral("34100013")},
                                 {9, QStringLiteral("00002U 06")},
                                 {18, QStringLiteral("000000000000210")},
                                 {78, QStringLiteral("000000000012555")},
                                 {138, QStringLiteral("16032026")},
                                 {146, QStringLiteral("17032026")}});
}

QString TrailerItau240()
{
    return LinhaDePosicoes(240, {{1, QStringLiteral("34199999")}});
}

QByteArray ArquivoRetornoItau(const QStringList &linhas)
{
    return ArquivoDeRetorno(linhas);
}

// An empty span, so a loop over the tables has nothing to visit for this bank.
std::span<const cnab::TTabelaCNAB> TabelasItau()
{
    return {};
}

QByteArray RetornoItau400(int titulos)
{
    QStringList linhas{HeaderItau400()};
    linhas.reserve(titulos + 2);
    for (int i = 0; i < titulos; ++i) {
        // Built anew for every title, since the number appears in three places of the line.
        QString d =
            DetalheItau400(QString::number(i + 1).rightJustified(8, QLatin1Char('0')), QStringLiteral("06"));
        // Column 395 is index 394. The detail arrives with 000002, which is right for the first
        // title; the next ones get 000003, 000004 and so on.
        d.replace(394, 6, QString::number(i + 2).rightJustified(6, QLatin1Char('0')));
        linhas.append(d);
    }
    linhas.append(TrailerItau400());
    return ArquivoRetornoItau(linhas);
}

} // namespace teste
