/*
 * Puts a component into the Sicredi layout with a fixed beneficiary and composes return lines for
 * it by column, without the reader's record tables. Positions count from 1, and the CNAB 400
 * detail and the segment T accept further positions that overwrite their defaults. CNAB 400 lines
 * may leave the sequence at 395-400 blank, because ArquivoRetornoSicredi fills it from the line's
 * place in the list before converting the file. The CNAB 240 segments carry fixed sequences
 * instead.
 */
#include "bancosicredi.h"

#include "radubancosicredi.h"

namespace teste {

// BancoDoLayout finds the bank's row by the kind of collection set here. The code 00623 is
// repeated as a literal in the CNAB 400 trailer, and account 12345-6 in the CNAB 240 header, so
// they change together.
void PrepararSicredi(TRADuBoleto &boleto)
{
    boleto.Banco().setTipoCobranca(cobSicred);
    TRADuCedente &c = boleto.Cedente();
    c.Nome = QString::fromUtf8("Loja de Informática Ltda");
    c.setTipoInscricao(pJuridica);
    c.setCNPJCPF(QStringLiteral("11222333000181"));
    c.CodigoCedente = QStringLiteral("00623");
    c.setAgencia(QStringLiteral("0165"));
    c.AgenciaDigito = QStringLiteral("02");
    c.setConta(QStringLiteral("12345"));
    c.ContaDigito = QStringLiteral("6");
    c.Cidade = QStringLiteral("Porto Alegre");
    c.CEP = QStringLiteral("90010-000");
}

// The last text covers 391-400 and ends in the sequence 000001, so the header is already numbered
// when ArquivoRetornoSicredi sees it. The bank number needs three digits to keep the name that
// follows it at column 80.
QString HeaderSicredi400(const QString &codigo, const QString &cnpjCpf, const QString &banco)
{
    return LinhaDePosicoes(400, {{1, QStringLiteral("02RETORNO01COBRANCA")},
                                 {27, codigo},
                                 {32, cnpjCpf},
                                 {77, banco + QStringLiteral("SICREDI")},
                                 {95, QStringLiteral("20260316")},
                                 {111, QStringLiteral("0000042")},
                                 {391, QStringLiteral("2.00000001")}});
}

// Amounts are in cents, so 15050 is 150,50. Dates come in two forms: six digits with the day first
// at 111 and 147, eight with the year first at 329, and an override has to keep the form of its
// column. No sequence is set by default.
QString DetalheSicredi400(const QString &carteira, const QString &nossoNumero, const QString &ocorrencia,
                          std::initializer_list<TPosicao> posicoes)
{
    QString linha = LinhaDePosicoes(400, {{1, QStringLiteral("1")},
                                          {14, carteira},
                                          {48, nossoNumero},
                                          {109, ocorrencia},
                                          {111, QStringLiteral("160326")},
                                          {117, QStringLiteral("DOC0000001")},
                                          {147, QStringLiteral("200326")},
                                          {153, QStringLiteral("0000000015050")},
                                          {175, QStringLiteral("A")},
                                          {176, QStringLiteral("0000000000150")},
                                          {189, QStringLiteral("0000000000020")},
                                          {254, QStringLiteral("0000000015050")},
                                          {319, QStringLiteral("00")},
                                          {329, QStringLiteral("20260317")}});
    // Overwrites in place, in the order given, so a later position wins where two overlap. The
    // line keeps its length as long as each text ends within it.
    for (const TPosicao &p : posicoes)
        linha.replace(p.Inicio - 1, p.Texto.size(), p.Texto);
    return linha;
}

// The texts have room up to the next one: 36 characters for the TXID (21-56), 78 for the URL
// (57-134) and 260 for the EMV before the sequence at 395.
QString PixSicredi400(const QString &txId, const QString &url, const QString &emv)
{
    return LinhaDePosicoes(400, {{1, QStringLiteral("8")}, {21, txId}, {57, url}, {135, emv}});
}

QString TrailerSicredi400()
{
    return LinhaDePosicoes(400, {{1, QStringLiteral("92748")}, {6, QStringLiteral("00623")}});
}

// The agency must have four digits: it fills 54-57, the 2 after it falls at 58 and the account
// 000000012345 at 59-70, next to its digit 6 at 71. The text at 143 joins the return mark 2, the
// date 16032026, 083015 and the file number 000042.
QString HeaderSicredi240(const QString &cnpj, const QString &codigo, const QString &agencia)
{
    return LinhaDePosicoes(240, {{1, QStringLiteral("74800000")},
                                 {18, QStringLiteral("2")},
                                 {19, cnpj},
                                 {33, codigo},
                                 {54, agencia + QStringLiteral("2000000012345")},
                                 {71, QStringLiteral("6")},
                                 {73, QStringLiteral("LOJA DE INFORMATICA LTDA")},
                                 {103, QStringLiteral("SICREDI")},
                                 {143, QStringLiteral("216032026083015000042")}});
}

QString LoteSicredi240(const QString &dataCredito)
{
    return LinhaDePosicoes(240, {{1, QStringLiteral("74800011T01")}, {200, dataCredito}});
}

// The text at 74 joins the due date 20032026 and the amount of 15 digits, 150,50. The segment is
// fixed as number 1 of batch 0001, with U and Y as 2 and 3, so the three describe a single title.
QString SegmentoTSicredi240(const QString &nossoNumero, const QString &ocorrencia, const QString &motivos,
                            std::initializer_list<TPosicao> posicoes)
{
    QString linha = LinhaDePosicoes(240, {{1, QStringLiteral("7480001300001T ")},
                                          {16, ocorrencia},
                                          {38, nossoNumero},
                                          {58, QStringLiteral("1DOC0000001")},
                                          {74, QStringLiteral("20032026000000000015050")},
                                          {106, QStringLiteral("SEU0000001")},
                                          {133, QStringLiteral("1000012345678909")},
                                          {149, QStringLiteral("JOSE DA SILVA")},
                                          {199, QStringLiteral("000000000000150")},
                                          {214, motivos}});
    for (const TPosicao &p : posicoes)
        linha.replace(p.Inicio - 1, p.Texto.size(), p.Texto);
    return linha;
}

// Here `ocorrencia` is the eight-digit date at 138-145, not the code that segment T takes; the
// movement is fixed at 06. The amounts agree with that T: 150,50 plus 1,10 is the 151,60 paid, and
// taking off the charge of 1,50 leaves 150,10.
QString SegmentoUSicredi240(const QString &ocorrencia, const QString &credito)
{
    return LinhaDePosicoes(240, {{1, QStringLiteral("7480001300002U 06")},
                                 {18, QStringLiteral("000000000000110")},
                                 {78, QStringLiteral("000000000015160000000000015010")},
                                 {138, ocorrencia},
                                 {146, credito}});
}

QString SegmentoYSicredi240(const QString &url, const QString &txId)
{
    return LinhaDePosicoes(240, {{1, QStringLiteral("7480001300003Y 01")}, {82, url}, {159, txId}});
}

QString TrailerSicredi240()
{
    return LinhaDePosicoes(240, {{1, QStringLiteral("74899999")}});
}

QByteArray ArquivoRetornoSicredi(const QStringList &linhas)
{
    // A CNAB 400 record the test left unnumbered gets its sequence, as the
    // bank writes it (the reader refuses a record without one).
    QStringList numeradas = linhas;
    // Only 400-column lines with blanks at 395-400 are numbered, by their place in the list: the
    // second line gets 000002. CNAB 240 lines and numbers already set stay as they are, so a test
    // can keep a wrong sequence by writing it itself.
    for (qsizetype i = 0; i < numeradas.size(); ++i)
        if (numeradas[i].size() == 400 && numeradas[i].mid(394, 6).trimmed().isEmpty())
            numeradas[i].replace(394, 6, QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0')));
    return ArquivoDeRetorno(numeradas);
}

QByteArray RetornoSicredi400(int titulos)
{
    QStringList linhas{HeaderSicredi400()};
    // The nosso número is 262, five digits of i and a constant 1, so i = 41 gives 262000411; the
    // remainder keeps it at nine characters, and the numbers repeat after 100000 titles. The
    // closing 1 is joined separately because arg would read %11 as marker 11. Details bring their
    // own sequence, i + 2, which leaves only the trailer to be numbered.
    for (int i = 0; i < titulos; ++i)
        linhas.append(DetalheSicredi400(QStringLiteral("A"),
                                        QStringLiteral("262%1").arg(i % 100000, 5, 10, QLatin1Char('0')) +
                                            QStringLiteral("1"),
                                        QStringLiteral("06"), {{395, QStringLiteral("%1").arg(i + 2, 6, 10, QLatin1Char('0'))}}));
    linhas.append(TrailerSicredi400());
    return ArquivoRetornoSicredi(linhas);
}

std::span<const cnab::TTabelaCNAB> TabelasSicredi()
{
    return radubancosicredi::Tabelas();
}

} // namespace teste
