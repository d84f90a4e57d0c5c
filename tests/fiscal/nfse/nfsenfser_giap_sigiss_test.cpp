// The NFS-e readers of the Giap and SigIss layouts: the hand-made notes
// read through the document reader, the values Giap works out, the RPS
// Giap writes read back as an NFS-e, the SigIss situations, withholding and
// simplified regime (absences included), and a date in another form.
#include "dateutils.h"
#include "dfeutil.h"
#include "escrita_rps.h"
#include "nfsenfse.h"
#include "nfsenfser.h"
#include "radudfeexception.h"
#include "rps_referencia.h"
#include "testutil.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Runs NFS-e texts through TNFSeR and checks the fields it leaves in a TNFSe. A test fills or
// leaves blank a model, gets a note from fixtura, often swaps one exact fragment of it, and passes
// both to ler, which writes into that same model. Values set beforehand show whether a field is
// replaced or kept. s and dinheiro turn texts and amounts into std::string, so that a failed
// comparison prints readably. Two checks call a layout's own method instead of ler, to see its
// answer when the enclosing element is absent.
std::string s(const QString &t)
{
    return t.toStdString();
}

// Amounts are compared as text with two decimals, so 25 must come out as "25.00" and no
// floating-point tolerance is needed.
std::string dinheiro(rtl::Currency c)
{
    return s(dfeutil::FormatarDecimal(c, 2));
}

// A file that cannot be opened gives a null string and no failure here; the caller's own checks on
// the reading have to show it.
QString fixtura(const QString &nome)
{
    QFile f(testutil::fixture(QStringLiteral("nfse/nfse/") + nome));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The reader works on the caller's model, so whatever n held before is still there unless the
// reader overwrites it. Provedor and Arquivo must both be set before InterpretarDocumento, which
// picks the layout from them. An exception from the reader passes through to the test.
bool ler(TNFSe &n, TnfseProvedor provedor, const QString &xml)
{
    TNFSeR r(n);
    r.Provedor = provedor;
    r.Leitor.Arquivo = xml;
    return r.InterpretarDocumento();
}

TEST(NFSeRGiap, NotaComValoresCalculados)
{
    TNFSe n;
    // These three values must not survive the reading: the checks below expect an empty series,
    // trRPS and no telephone. On a fresh model an empty series or telephone would prove nothing.
    n.IdentificacaoRps.Serie = QStringLiteral("Z");
    n.IdentificacaoRps.Tipo = trCupom;
    n.Tomador.Contato.Telefone = QStringLiteral("1133334444");
    ASSERT_TRUE(ler(n, proGiap, fixtura(QStringLiteral("giap/nfse.xml"))));

    // The number keeps its prefix, "A-15", while the identifier expected beside it has the digits
    // alone, "15".
    EXPECT_EQ(s(n.Numero), "A-15");
    EXPECT_EQ(s(n.InfID.ID), "15");
    EXPECT_EQ(n.DataEmissao, QDateTime(QDate(2026, 3, 10), QTime(0, 0)));
    EXPECT_EQ(n.DataEmissaoRps, n.DataEmissao);
    // The competence follows the emission date as month and year: 10/03/2026 gives "03/2026".
    EXPECT_EQ(s(n.Competencia), "03/2026");
    EXPECT_EQ(s(n.IdentificacaoRps.Numero), "123");
    EXPECT_EQ(s(n.IdentificacaoRps.Serie), "");
    EXPECT_EQ(n.IdentificacaoRps.Tipo, trRPS);
    EXPECT_EQ(n.Status, srNormal);
    EXPECT_EQ(n.Cancelada, snNao);
    EXPECT_EQ(s(n.CodigoVerificacao), "X7K2P9");
    EXPECT_EQ(s(n.PrestadorServico.IdentificacaoPrestador.InscricaoMunicipal), "12345");

    const TDadosPrestador &p = n.PrestadorServico;
    // Joining the fields with a bar checks them in one comparison, and a value that lands in its
    // neighbour's field still makes the texts differ.
    EXPECT_EQ(s(p.Endereco.Endereco + '|' + p.Endereco.Numero + '|' + p.Endereco.Bairro + '|' +
                p.Endereco.Complemento + '|' + p.Endereco.xMunicipio + '|' + p.Endereco.UF + '|' +
                p.Endereco.xPais + '|' + p.Endereco.CEP),
              "Rua Augusta|500|Consolacao|Loja 2|Sao Paulo|SP|Brasil|01305000");
    // The address number is no telephone.
    EXPECT_EQ(s(p.Contato.Telefone), "");

    const TDadosTomador &t = n.Tomador;
    EXPECT_EQ(s(t.IdentificacaoTomador.CpfCnpj), "04252011000110");
    EXPECT_EQ(s(t.IdentificacaoTomador.InscricaoEstadual), "110042490114");
    EXPECT_EQ(s(t.RazaoSocial), "Escritorio Contabil Silva e Filhos Ltda");
    // The taker's town is expected as name and state in one text, and its code as "0" rather than
    // empty.
    EXPECT_EQ(s(t.Endereco.CodigoMunicipio), "0");
    EXPECT_EQ(s(t.Endereco.xMunicipio), "Sao Paulo/SP");
    EXPECT_EQ(s(t.Endereco.Numero + '|' + t.Endereco.CEP + '|' + t.Contato.Email),
              "120|01001000|contato@silvaefilhos.com.br");
    EXPECT_EQ(s(t.Contato.Telefone), "");

    const TValores &v = n.Servico.Valores;
    EXPECT_EQ(s(n.Servico.CodigoCnae + '|' + n.Servico.ItemListaServico + '|' + n.Servico.Discriminacao),
              "9511800|1401|Manutencao de computadores");
    // 2.5 percent of 1000.00 is the 25.00 of ISS. That ISS is withheld and so comes off the net
    // value: the same note without withholding gives 900.00 in the next test, and 900.00 less
    // 25.00 is 875.00. The base is expected to equal the net value, not the 1000.00 of the
    // services.
    EXPECT_DOUBLE_EQ(v.Aliquota, 2.5);
    EXPECT_EQ(dinheiro(v.ValorServicos), "1000.00");
    EXPECT_EQ(dinheiro(v.ValorIss), "25.00");
    EXPECT_EQ(dinheiro(v.ValorLiquidoNfse), "875.00");
    EXPECT_EQ(dinheiro(v.BaseCalculo), "875.00");
    EXPECT_EQ(v.IssRetido, irRetencao);
    EXPECT_EQ(dinheiro(v.ValorPis) + '|' + dinheiro(v.ValorCofins) + '|' + dinheiro(v.ValorIr) + '|' +
                  dinheiro(v.ValorCsll),
              "6.50|30.00|15.00|10.00");
    EXPECT_EQ(s(n.OutrasInformacoes), "Pedido 77");
}

TEST(NFSeRGiap, IssNaoRetidoERpsLidaComoNota)
{
    const QString nota = fixtura(QStringLiteral("giap/nfse.xml"));
    // A withheld amount of zero and an element that is absent must mean the same: ISS not
    // withheld, and its 25.00 back in the net value, 875.00 plus 25.00.
    for (const char *retido : {"<issRetido>0.00</issRetido>", ""}) {
        TNFSe n;
        QString xml = nota;
        // The replacement needs the fixture's exact text. Were that text to change, the note would
        // stay as it is and the check for irNormal would fail.
        xml.replace(QLatin1String("<issRetido>25.00</issRetido>"), QLatin1String(retido));
        ASSERT_TRUE(ler(n, proGiap, xml));
        EXPECT_EQ(n.Servico.Valores.IssRetido, irNormal) << retido;
        EXPECT_EQ(dinheiro(n.Servico.Valores.ValorLiquidoNfse), "900.00") << retido;
    }

    // A note without a date has the zero date's competence.
    {
        TNFSe n;
        QString xml = nota;
        xml.replace(QLatin1String("<dataEmissao>10/03/2026</dataEmissao>"), QString());
        ASSERT_TRUE(ler(n, proGiap, xml));
        // The date stays invalid in the model, yet the competence is still formatted, from day
        // zero of the Pascal calendar, 30 December 1899.
        EXPECT_FALSE(n.DataEmissao.isValid());
        EXPECT_EQ(s(n.Competencia), "12/1899");
    }

    // The layout's RPS has the same root: it reads as a note without a number.
    rpsreferencia::RelogioReferencia relogio;
    // The reference case has to be filled in before the copy, or the RPS date would take the
    // emission date of the still unfilled model.
    const escritarps::Escrita rps = escritarps::Escrever(loGiap, proGiap, [](TNFSe &n) {
        rpsreferencia::Caso(QStringLiteral("empresa")).preencher(n);
        n.DataEmissaoRps = n.DataEmissao;
    });
    TNFSe n;
    // The 99 must be gone after the reading, which shows that a missing number clears the field
    // instead of leaving the old one.
    n.Numero = QStringLiteral("99");
    ASSERT_TRUE(ler(n, proGiap, rps.xml));
    EXPECT_EQ(s(n.IdentificacaoRps.Numero), "00123");
    EXPECT_EQ(s(n.Numero), "");
    EXPECT_EQ(s(n.InfID.ID), "");
    EXPECT_EQ(dinheiro(n.Servico.Valores.ValorServicos), "1500.00");
    EXPECT_EQ(dinheiro(n.Servico.Valores.ValorIss), "75.00");
    EXPECT_EQ(s(n.Tomador.Endereco.xMunicipio), "Sao Paulo/SP");

    // Without notaFiscal nothing is read.
    TNFSe vazio;
    // The layout's method is called directly, so the false is its own answer and not that of the
    // choice of reader. The numeroNota inside the fragment must not be picked up either.
    TNFSeR r(vazio);
    r.Provedor = proGiap;
    r.Leitor.Arquivo = QStringLiteral("<dadosPrestador><numeroNota>7</numeroNota></dadosPrestador>");
    EXPECT_FALSE(r.LerNfseGiap());
    EXPECT_EQ(s(vazio.Numero), "");
}

TEST(NFSeRSigIss, EmitidaECancelada)
{
    // The reception moment comes from the program's clock, time included, so the clock has to be
    // fixed before the reading and stay alive through it.
    rtl::TestClock relogio(QDateTime(QDate(2026, 3, 12), QTime(9, 0)));
    TNFSe n;
    ASSERT_TRUE(ler(n, proSigIss, fixtura(QStringLiteral("sigiss/nfse_emitida.xml"))));
    EXPECT_EQ(n.dhRecebimento, QDateTime(QDate(2026, 3, 12), QTime(9, 0)));
    EXPECT_EQ(n.id_sis_legado, 42);
    EXPECT_EQ(s(n.CodigoVerificacao + '|' + n.Numero), "9F3A-77B1|2045");
    // Only the days are compared, which leaves the time part of both dates unchecked.
    EXPECT_EQ(n.DataEmissao.date(), QDate(2026, 3, 10));
    EXPECT_EQ(n.DataEmissaoRps.date(), QDate(2026, 3, 9));
    EXPECT_EQ(n.Status, srNormal);
    EXPECT_EQ(n.Cancelada, snNao);
    EXPECT_EQ(n.OptanteSimplesNacional, snNao);
    // valor fills the note's values and the service's.
    EXPECT_EQ(dinheiro(n.ValoresNfse.ValorLiquidoNfse) + '|' + dinheiro(n.ValoresNfse.BaseCalculo) + '|' +
                  dinheiro(n.ValoresNfse.ValorIss),
              "1000.00|1000.00|20.00");
    const TValores &v = n.Servico.Valores;
    EXPECT_EQ(dinheiro(v.ValorServicos) + '|' + dinheiro(v.BaseCalculo) + '|' + dinheiro(v.ValorIss),
              "1000.00|1000.00|20.00");
    EXPECT_DOUBLE_EQ(v.Aliquota, 2.0);
    EXPECT_DOUBLE_EQ(n.ValoresNfse.Aliquota, 2.0);
    EXPECT_EQ(v.IssRetido, irRetencao);
    // The 20.00 withheld is taken off the service's net value, 1000.00 less 20.00, while the net
    // value in ValoresNfse above stays at 1000.00.
    EXPECT_EQ(dinheiro(v.ValorIssRetido), "20.00");
    EXPECT_EQ(dinheiro(v.ValorLiquidoNfse), "980.00");
    EXPECT_EQ(s(n.Servico.ItemListaServico + '|' + n.Servico.Discriminacao),
              "1401|Manutencao de computadores");
    const TEndereco &pe = n.PrestadorServico.Endereco;
    EXPECT_EQ(s(n.PrestadorServico.RazaoSocial + '|' + pe.Endereco + '|' + pe.Numero + '|' + pe.Complemento +
                '|' + pe.Bairro + '|' + pe.xMunicipio + '|' + pe.UF + '|' + pe.CEP + '|' +
                n.PrestadorServico.Contato.Email),
              "Loja de Informatica Modelo Ltda|Rua Augusta|500|Loja 2|Consolacao|Sao Paulo|SP|01305-000|"
              "fiscal@lojamodelo.com.br");
    // Postal codes and the taker's CNPJ keep their punctuation here, unlike the digits alone
    // expected from the Giap note.
    const TEndereco &te = n.Tomador.Endereco;
    EXPECT_EQ(s(n.Tomador.IdentificacaoTomador.CpfCnpj + '|' + n.Tomador.RazaoSocial + '|' + te.Endereco +
                '|' + te.Numero + '|' + te.Complemento + '|' + te.Bairro + '|' + te.xMunicipio + '|' + te.UF +
                '|' + te.CEP + '|' + n.Tomador.Contato.Email),
              "04.252.011/0001-10|Escritorio Contabil Silva e Filhos Ltda|Rua das Flores|120|Sala 3|Centro|"
              "Sao Paulo|SP|01001-000|contato@silvaefilhos.com.br");
    EXPECT_EQ(s(n.Link), "https://nfse.exemplo.gov.br/imprimir/2045");

    // Cancelled, and without ISSRetido or OpcaoSimples: withheld with no
    // withheld value (the one the model held is replaced by 0), and an optant.
    TNFSe c;
    // Both values are the opposite of what is expected after the reading, so the checks pass only
    // if the reader writes the fields.
    c.OptanteSimplesNacional = snNao;
    c.Servico.Valores.ValorIssRetido = rtl::Currency(3.0);
    ASSERT_TRUE(ler(c, proSigIss, fixtura(QStringLiteral("sigiss/nfse_cancelada.xml"))));
    EXPECT_EQ(c.Status, srCancelado);
    EXPECT_EQ(c.Cancelada, snSim);
    EXPECT_EQ(c.Servico.Valores.IssRetido, irRetencao);
    EXPECT_EQ(c.OptanteSimplesNacional, snSim);
    EXPECT_EQ(dinheiro(c.Servico.Valores.ValorIssRetido), "0.00");
    EXPECT_EQ(c.id_sis_legado, 0);
}

TEST(NFSeRSigIss, RetencaoSimplesEDatas)
{
    const QString nota = fixtura(QStringLiteral("sigiss/nfse_emitida.xml"));
    // ISSRetido may hold a word or an amount. NAO means not withheld, 12.50 is both the sign of
    // withholding and its value, giving 1000.00 less 12.50, and SIM withholds without reducing the
    // net value. For the simplified regime, S and SIM count alike.
    const struct
    {
        const char *retido, *simples;
        TnfseSituacaoTributaria situacao;
        const char *valorRetido, *liquido;
        TnfseSimNao optante;
    } casos[] = {
        {"NAO", "SIM", irNormal, "0.00", "1000.00", snSim},
        {"12.50", "S", irRetencao, "12.50", "987.50", snSim},
        {"SIM", "NAO", irRetencao, "0.00", "1000.00", snNao}, // withheld, no value given
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.retido);
        QString xml = nota;
        xml.replace(QLatin1String("<ISSRetido>20.00</ISSRetido>"),
                    QStringLiteral("<ISSRetido>%1</ISSRetido>").arg(QLatin1String(c.retido)));
        xml.replace(QLatin1String("<OpcaoSimples>NAO</OpcaoSimples>"),
                    QStringLiteral("<OpcaoSimples>%1</OpcaoSimples>").arg(QLatin1String(c.simples)));
        TNFSe n;
        ASSERT_TRUE(ler(n, proSigIss, xml));
        EXPECT_EQ(n.Servico.Valores.IssRetido, c.situacao);
        EXPECT_EQ(dinheiro(n.Servico.Valores.ValorIssRetido), c.valorRetido);
        EXPECT_EQ(dinheiro(n.Servico.Valores.ValorLiquidoNfse), c.liquido);
        EXPECT_EQ(n.OptanteSimplesNacional, c.optante);
    }

    // A date in another form stops the reading, naming the element and the text.
    QString xml = nota;
    // This changes each occurrence of that day in the note, not one chosen element; the message
    // checked below tells which element stopped the reading.
    xml.replace(QLatin1String("2026-03-10"), QLatin1String("10/03/2026"));
    TNFSe n;
    try {
        // The result is not used, because a return of any kind is already the failure reported on
        // the next line.
        ler(n, proSigIss, xml);
        ADD_FAILURE() << "no exception";
    } catch (const ERADuException &e) {
        // The element's name is looked for in either case, so the test does not depend on how the
        // message writes it.
        EXPECT_TRUE(e.message().contains(QLatin1String("dt_conversao"), Qt::CaseInsensitive))
            << s(e.message());
        EXPECT_TRUE(e.message().contains(QLatin1String("10/03/2026"))) << s(e.message());
    }

    // Without DadosNota nothing is read.
    TNFSe vazio;
    // Provedor is left at its default, since the layout's method is called by name and no reader
    // has to be chosen.
    TNFSeR r(vazio);
    r.Leitor.Arquivo = QStringLiteral("<nota>7</nota>");
    EXPECT_FALSE(r.LerNfseSigIss());
    EXPECT_EQ(s(vazio.Numero), "");
}

} // namespace
