// The readers of the SMARAPD layout: the reference set written by the
// SMARAPD writer and read back, two services and the one that decides the
// withholding, what a reading adds to the model, the invoice number that is
// none, and the provider's NFS-e with its letterhead lines, items and
// cancellation.
#include "dfeutil.h"
#include "escrita_rps.h"
#include "leitura_nfse.h"
#include "nfsecodigos.h"
#include "nfseconversao.h"
#include "nfsenfse.h"
#include "nfsenfser.h"
#include "radudfeexception.h"
#include "rps_referencia.h"

#include <gtest/gtest.h>

namespace {

using leituranfse::Dinheiro;

// The name goes through QLatin1String, so it must stay plain ASCII or Latin-1. Each call hands
// back its own QString, which lets a test alter the text before reading it, as the cancelled note
// is turned into a normal one further down.
QString documento(const char *nome)
{
    return leituranfse::Documento(QStringLiteral("smarapd"), QLatin1String(nome));
}

// Comparisons go through std::string because GoogleTest prints it as text when they fail. The
// result is UTF-8, which is what accented literals are compared against.
std::string s(const QString &t)
{
    return t.toStdString();
}

// The model is filled in place and is not emptied first: what it already holds takes part in the
// result. A test that needs a clean start therefore declares a new TNFSe for each reading.
bool ler(TNFSe &n, const QString &xml)
{
    return leituranfse::Ler(n, proSMARAPD, xml);
}

// Midnight of the same day, so 11/03/2026 09:15 becomes 11/03/2026 00:00. An invalid date stays
// invalid and prints as an empty text in lidos, so a missing date is still compared as missing.
QDateTime dia(const QDateTime &d)
{
    return d.isValid() ? QDateTime(d.date(), QTime(0, 0)) : QDateTime();
}

// What the RPS reader reads, one "name=value" a line.
QString lidos(const TNFSe &n)
{
    QStringList l;
    // Empty parts keep their place between the bars: "a", "" and "b" give "a||b". A value that
    // lands in the neighbouring field therefore still shows as a difference.
    const auto add = [&](const char *nome, const QStringList &partes) {
        l << QString::fromLatin1(nome) + '=' + partes.join('|');
    };
    add("Rps", {n.InfID.ID, n.IdentificacaoRps.Numero, n.IdentificacaoRps.Serie,
                TipoRPSToStr(n.IdentificacaoRps.Tipo), n.DataEmissao.toString(Qt::ISODate),
                n.DataEmissaoRps.toString(Qt::ISODate), NaturezaOperacaoToStr(n.NaturezaOperacao),
                n.Competencia, n.OutrasInformacoes, StatusRPSToStr(n.Status), SimNaoNFSeToStr(n.Cancelada)});
    // The municipal registration lives in two places of the model and the reader fills both, so
    // both are listed.
    add("Prestador",
        {n.Prestador.InscricaoMunicipal, n.PrestadorServico.IdentificacaoPrestador.InscricaoMunicipal});
    const TDadosTransportadora &tr = n.Transportadora;
    add("Transportadora", {tr.xNomeTrans, tr.xCpfCnpjTrans, tr.xEndTrans});
    const TDadosTomador &t = n.Tomador;
    const TEndereco &e = t.Endereco;
    add("Tomador", {t.IdentificacaoTomador.InscricaoMunicipal, t.IdentificacaoTomador.InscricaoEstadual,
                    t.IdentificacaoTomador.CpfCnpj, t.RazaoSocial, t.Contato.Email, t.Contato.Telefone});
    add("Endereco", {e.Endereco, e.Numero, e.Bairro, e.CodigoMunicipio, e.xMunicipio, e.UF, e.CEP});
    const TValores &v = n.Servico.Valores;
    // The withholding is turned into text with the codes of proNenhum, not those of SMARAPD. Read
    // and expected models go through the same call, so only their being equal matters here.
    add("Valores", {Dinheiro(v.ValorPis), Dinheiro(v.ValorCofins), Dinheiro(v.ValorInss), Dinheiro(v.ValorIr),
                    Dinheiro(v.ValorCsll), v.JustificativaDeducao, Dinheiro(v.ValorDeducoes),
                    IssRetidoToStr(v.IssRetido, proNenhum)});
    add("Totais", {Dinheiro(v.ValorServicos), Dinheiro(v.ValorIss), Dinheiro(v.ValorLiquidoNfse),
                   Dinheiro(v.BaseCalculo)});
    add("Discriminacao", {n.Servico.Discriminacao});
    // One line per service in collection order, so a missing, extra or swapped service changes the
    // text. Invoices are listed the same way below.
    for (int k = 0; k < n.Servico.ItemServico.Count(); ++k) {
        const TItemServicoCollectionItem &i = *n.Servico.ItemServico.GetItem(k);
        add("Item", {i.Descricao, Dinheiro(i.Quantidade), i.CodigoServico116(), Dinheiro(i.ValorUnitario),
                     Dinheiro(i.ValorTotal), QString::number(i.Aliquota), SimNaoNFSeToStr(i.Tributavel)});
    }
    for (int k = 0; k < n.CondicaoPagamento.Parcelas.Count(); ++k) {
        const TParcelasCollectionItem &p = *n.CondicaoPagamento.Parcelas.GetItem(k);
        add("Parcela",
            {QString::number(p.Parcela), p.DataVencimento.toString(Qt::ISODate), Dinheiro(p.Valor)});
    }
    return l.join('\n');
}

// The written note as the RPS reader gives it back, in a fresh model: the
// texts as the writer leaves them, the taker's municipality as its name, the
// dates without their time, the ISS situation of the services, the sums
// worked out (no note rate is read, so no ISS).
void esperadoDoLido(const TNFSe &o, TNFSe &n)
{
    // Two ways the written text differs from the model. Digits only: "12.345.678/0001-95" becomes
    // "12345678000195". Without accents: "Transportes Rápidos Ltda" becomes "Transportes Rapidos
    // Ltda". Fields assigned directly, such as the e-mail and the telephone, are expected back
    // unchanged.
    const auto dig = dfeutil::SomenteDigitos;
    const auto texto = [](const QString &t) { return dfeutil::RemoverAcentos(t); };
    // The identifier is the RPS number reduced to its digits. It remains text, so leading zeros
    // survive, as in "00123".
    n.InfID.ID = dig(o.IdentificacaoRps.Numero);
    n.IdentificacaoRps.Tipo = trRPS;
    n.IdentificacaoRps.Numero = o.IdentificacaoRps.Numero;
    n.IdentificacaoRps.Serie = o.IdentificacaoRps.Serie;
    n.DataEmissao = dia(o.DataEmissao);
    n.DataEmissaoRps = dia(o.DataEmissaoRps);
    n.NaturezaOperacao = o.NaturezaOperacao;
    n.Competencia = o.Competencia;
    n.OutrasInformacoes = texto(o.OutrasInformacoes);
    n.Prestador.InscricaoMunicipal = o.Prestador.InscricaoMunicipal;
    n.PrestadorServico.IdentificacaoPrestador.InscricaoMunicipal = o.Prestador.InscricaoMunicipal;
    n.Transportadora.xNomeTrans = texto(o.Transportadora.xNomeTrans);
    n.Transportadora.xCpfCnpjTrans = dig(o.Transportadora.xCpfCnpjTrans);
    n.Transportadora.xEndTrans = texto(o.Transportadora.xEndTrans);
    const TDadosTomador &ot = o.Tomador;
    TDadosTomador &t = n.Tomador;
    t.IdentificacaoTomador.InscricaoMunicipal = dig(ot.IdentificacaoTomador.InscricaoMunicipal);
    t.IdentificacaoTomador.InscricaoEstadual = dig(ot.IdentificacaoTomador.InscricaoEstadual);
    t.IdentificacaoTomador.CpfCnpj = dig(ot.IdentificacaoTomador.CpfCnpj);
    t.RazaoSocial = texto(ot.RazaoSocial);
    t.Contato.Email = ot.Contato.Email;
    t.Contato.Telefone = ot.Contato.Telefone;
    t.Endereco.Endereco = texto(ot.Endereco.Endereco);
    t.Endereco.Numero = ot.Endereco.Numero;
    t.Endereco.Bairro = texto(ot.Endereco.Bairro);
    // The writer names a code that is no number (or none) by 3202405.
    bool numero = false;
    const int codigo = ot.Endereco.CodigoMunicipio.toInt(&numero);
    // Three cases: the code 9999999 gives the name the model carries, without accents; another
    // number gives the name found for that number; an empty or non-numeric code gives the name
    // found for 3202405. The toInt result alone would not do, since it is 0 for a text that is no
    // number.
    t.Endereco.CodigoMunicipio = ot.Endereco.CodigoMunicipio == QLatin1String("9999999")
                                     ? texto(ot.Endereco.xMunicipio)
                                     : NomeMunicipioPorIbge(numero ? codigo : 3202405);
    // In an RPS read back, the code field holds the municipality's name too, not a number. Code
    // that looks the municipality up by this field cannot rely on it after such a reading.
    t.Endereco.xMunicipio = t.Endereco.CodigoMunicipio;
    t.Endereco.UF = ot.Endereco.UF;
    t.Endereco.CEP = dig(ot.Endereco.CEP);
    const TValores &ov = o.Servico.Valores;
    TValores &v = n.Servico.Valores;
    v.ValorPis = ov.ValorPis;
    v.ValorCofins = ov.ValorCofins;
    v.ValorInss = ov.ValorInss;
    v.ValorIr = ov.ValorIr;
    v.ValorCsll = ov.ValorCsll;
    const TItemServicoCollection &oi = o.Servico.ItemServico;
    // The writer puts the construction deduction beside the services; each
    // service group, which has none, empties it.
    if (oi.Count() == 0) {
        // Only a note without services keeps its deduction. With doisServicos the 5,00 and
        // "Material aplicado" are set in the original, yet the expected pair stays empty, which
        // makes the net value 25.50 and not 20.50.
        v.JustificativaDeducao = texto(ov.JustificativaDeducao);
        v.ValorDeducoes = ov.ValorDeducoes;
    }
    if (oi.Count() > 0)
        v.IssRetido = ov.IssRetido == irRetencao ? irRetencao : irNormal;
    for (int k = 0; k < oi.Count(); ++k) {
        const TItemServicoCollectionItem &d = *oi.GetItem(k);
        TItemServicoCollectionItem &i = *n.Servico.ItemServico.New();
        i.Descricao = texto(d.Descricao);
        i.Quantidade = d.Quantidade;
        i.CodigoServico116() = d.CodigoServico116();
        i.ValorUnitario = d.ValorUnitario;
        // The total is worked out from quantity and unit price instead of being copied from the
        // original, where a case may leave it unset: doisServicos never fills it. For its first
        // service, 10,00 x 2 gives 20,00.
        i.ValorTotal = d.ValorUnitario * d.Quantidade;
        i.Aliquota = d.Aliquota;
        // The sum starts from what n already holds, so n has to be a fresh model. For doisServicos
        // it goes 0, 20,00, 25,50.
        v.ValorServicos += i.ValorTotal;
        // The note's description is that of the first service alone; later ones do not replace it
        // or get appended.
        if (k == 0)
            n.Servico.Discriminacao = i.Descricao;
    }
    // Services less deductions, nothing else: PIS, COFINS, INSS, IR and CSLL are read but not
    // taken off. This has to come after the loop, when the sum of the services is complete.
    v.ValorLiquidoNfse = v.ValorServicos - v.ValorDeducoes;
    v.BaseCalculo = v.ValorLiquidoNfse;
    // Invoices are expected in the order of the original, with due dates cut to the day like the
    // issue dates.
    for (int k = 0; k < o.CondicaoPagamento.Parcelas.Count(); ++k) {
        const TParcelasCollectionItem &d = *o.CondicaoPagamento.Parcelas.GetItem(k);
        TParcelasCollectionItem &p = *n.CondicaoPagamento.Parcelas.New();
        p.Parcela = d.Parcela;
        p.DataVencimento = dia(d.DataVencimento);
        p.Valor = d.Valor;
    }
}

// Two services, 2 x 10,00 and 1 x 5,50, ISS withheld.
void doisServicos(TNFSe &n)
{
    // The rest of the note comes from the "empresa" case, and the tests below lean on it: the RPS
    // number 00123, the withheld ISS and the two invoices are not set here. Changing that case can
    // break them.
    rpsreferencia::Caso(QStringLiteral("empresa")).preencher(n);
    n.DataEmissaoRps = rpsreferencia::Momento();
    n.Competencia = QStringLiteral("03/2026");
    n.Transportadora.xNomeTrans = QStringLiteral("Transportes Rápidos Ltda");
    n.Transportadora.xCpfCnpjTrans = QStringLiteral("12.345.678/0001-95");
    n.Servico.Valores.JustificativaDeducao = QStringLiteral("Material aplicado");
    // The deduction is deliberately not zero, since an expected 0.00 after reading would otherwise
    // prove nothing.
    n.Servico.Valores.ValorDeducoes = rtl::Currency(5);
    // Items brought by the base case must go first, or the 25.50 and the item positions checked
    // below would no longer hold.
    n.Servico.ItemServico.Clear();
    for (const auto &[descricao, quantidade, unitario] :
         {std::tuple{"Formatação", 2.0, 10.0}, std::tuple{"Cabo de rede", 1.0, 5.5}}) {
        TItemServicoCollectionItem &i = *n.Servico.ItemServico.New();
        // The accented description is a UTF-8 literal, and it shows the writer's removal of
        // accents: it is read back as "Formatacao".
        i.Descricao = QString::fromUtf8(descricao);
        i.Quantidade = rtl::Currency(quantidade);
        i.ValorUnitario = rtl::Currency(unitario);
        i.CodigoServico116() = QStringLiteral("1401");
        i.Aliquota = 5;
    }
}

// Each case is written, read into a fresh model and compared as one text with what esperadoDoLido
// derives from the same input.
TEST(NFSeRSMARAPD, RpsDoEscritorLidoDeVolta)
{
    rpsreferencia::RelogioReferencia relogio;
    std::vector<rpsreferencia::TCasoRps> casos = rpsreferencia::Casos();
    casos.push_back({QStringLiteral("dois servicos"), doisServicos});
    for (const auto &caso : casos) {
        SCOPED_TRACE(s(caso.nome));
        const escritarps::Escrita e = escritarps::Escrever(loSMARAPD, proSMARAPD, caso.preencher);
        TNFSe original;
        // The case fills a second model, separate from the writer's, so the expectation comes from
        // the input and not from the XML. This needs a filler that gives the same values on each
        // run.
        caso.preencher(original);
        TNFSe esperado;
        esperadoDoLido(original, esperado);

        TNFSe lido;
        // A failed reading ends the whole test, so the cases after it are not tried. The trace
        // above names the case that stopped it.
        ASSERT_TRUE(ler(lido, e.xml));
        EXPECT_EQ(s(lidos(lido)), s(lidos(esperado)));
    }

    // The loop relies on rules worked out in this file. The fixed figures here do not, so a
    // mistake shared by the reader and esperadoDoLido would still show.
    TNFSe n;
    ASSERT_TRUE(ler(n, escritarps::Escrever(loSMARAPD, proSMARAPD, doisServicos).xml));
    const TValores &v = n.Servico.Valores;
    EXPECT_EQ(s(Dinheiro(n.Servico.ItemServico.GetItem(0)->ValorTotal)), "20.00");
    EXPECT_EQ(s(Dinheiro(n.Servico.ItemServico.GetItem(1)->ValorTotal)), "5.50");
    EXPECT_EQ(s(Dinheiro(v.ValorServicos)), "25.50");
    EXPECT_EQ(v.IssRetido, irRetencao);
    EXPECT_EQ(s(n.Servico.Discriminacao), "Formatacao");
    // The deduction written beside the services is emptied by them.
    EXPECT_EQ(s(v.JustificativaDeducao), "");
    EXPECT_EQ(s(Dinheiro(v.ValorDeducoes)), "0.00");
    EXPECT_EQ(s(Dinheiro(v.BaseCalculo)), "25.50");
    EXPECT_EQ(v.BaseCalculo, v.ValorLiquidoNfse);
    EXPECT_EQ(s(n.InfID.ID), "00123");
}

TEST(NFSeRSMARAPD, UltimoServicoDecideARetencao)
{
    const QString xml = escritarps::Escrever(loSMARAPD, proSMARAPD, doisServicos).xml;
    const QString agulha = QStringLiteral("<impostoretido>true</impostoretido>");
    // Both searches find the same place when the tag occurs once, and -1 when it is absent.
    // Requiring the first to lie before the last proves that there are two tags to alter.
    const qsizetype primeiro = xml.indexOf(agulha), segundo = xml.lastIndexOf(agulha);
    ASSERT_LT(primeiro, segundo);
    // In each row the second word decides, whatever the first says. The last row also fixes that
    // the comparison is case-sensitive: "TRUE" does not count as withheld.
    const struct
    {
        const char *primeiro, *ultimo;
        SituacaoIssRetido iss;
    } casos[] = {{"true", "false", irNormal}, {"false", "true", irRetencao}, {"true", "TRUE", irNormal}};
    for (const auto &c : casos) {
        QString texto = xml;
        // The later tag is replaced first. "false" is one character longer than "true", so
        // altering the earlier tag first would shift the later one and make its position wrong.
        texto.replace(segundo, agulha.size(),
                      QStringLiteral("<impostoretido>%1</impostoretido>").arg(QLatin1String(c.ultimo)));
        texto.replace(primeiro, agulha.size(),
                      QStringLiteral("<impostoretido>%1</impostoretido>").arg(QLatin1String(c.primeiro)));
        TNFSe n;
        ASSERT_TRUE(ler(n, texto));
        EXPECT_EQ(n.Servico.Valores.IssRetido, c.iss) << c.primeiro << "," << c.ultimo;
    }

    // The last service's deduction pair is the note's.
    QString comPar = xml;
    // The search text runs on to the end of tbservico, so it matches only the last service. The
    // amount is written with a decimal comma, 7,00, and read as 7.00. If the writer's tag order
    // changed, nothing would be replaced and the checks below would fail.
    comPar.replace(
        QLatin1String("<impostoretido>true</impostoretido></servico></tbservico>"),
        QLatin1String("<impostoretido>true</impostoretido><descdeducoesconstrucao>Areia"
                      "</descdeducoesconstrucao><totaldeducoesconstrucao>7,00</totaldeducoesconstrucao>"
                      "</servico></tbservico>"));
    TNFSe n;
    ASSERT_TRUE(ler(n, comPar));
    EXPECT_EQ(s(n.Servico.Valores.JustificativaDeducao), "Areia");
    EXPECT_EQ(s(Dinheiro(n.Servico.Valores.ValorDeducoes)), "7.00");
}

TEST(NFSeRSMARAPD, SomadoAoQueOModeloTem)
{
    // The services, the invoices and the service value are added to what the
    // model holds: a second reading into the same model adds them again.
    const QString rps = escritarps::Escrever(loSMARAPD, proSMARAPD, doisServicos).xml;
    TNFSe n;
    // The starting 1,00 shows that the reader adds instead of assigning: 1.00 + 25.50 = 26.50, and
    // after the second reading 52.00.
    n.Servico.Valores.ValorServicos = rtl::Currency(1);
    ASSERT_TRUE(ler(n, rps));
    EXPECT_EQ(s(Dinheiro(n.Servico.Valores.ValorServicos)), "26.50");
    ASSERT_TRUE(ler(n, rps));
    EXPECT_EQ(s(Dinheiro(n.Servico.Valores.ValorServicos)), "52.00");
    EXPECT_EQ(n.Servico.ItemServico.Count(), 4);
    EXPECT_EQ(n.CondicaoPagamento.Parcelas.Count(), 4);
    // The base is not added up by itself; it follows from the accumulated service value, so it
    // includes the starting 1,00 as well.
    EXPECT_EQ(s(Dinheiro(n.Servico.Valores.BaseCalculo)), "52.00");

    TNFSe nota;
    ASSERT_TRUE(ler(nota, documento("nfse.xml")));
    ASSERT_TRUE(ler(nota, documento("nfse.xml")));
    // The provider's NFS-e accumulates too: its service value of 555.00, read twice, gives
    // 1110.00, and its two services become four.
    EXPECT_EQ(s(Dinheiro(nota.Servico.Valores.ValorServicos)), "1110.00");
    EXPECT_EQ(nota.Servico.ItemServico.Count(), 4);
}

TEST(NFSeRSMARAPD, NumeroDeFaturaQueNaoENumero)
{
    const QString rps = escritarps::Escrever(loSMARAPD, proSMARAPD, doisServicos).xml;
    for (const char *numero : {"", "X1"}) {
        QString xml = rps;
        // Only the second invoice is altered. The first keeps a valid number, so there is
        // something read before the failure to look at.
        xml.replace(QLatin1String("<numfatura>2</numfatura>"),
                    QStringLiteral("<numfatura>%1</numfatura>").arg(QLatin1String(numero)));
        TNFSe n;
        try {
            // The reading must throw, so its return value does not matter. Reaching the next line
            // is recorded as a failure without ending the loop, and the other text is still tried.
            ler(n, xml);
            ADD_FAILURE() << "deveria falhar: " << numero;
        } catch (const ERADuException &e) {
            // The message ends with the refused text as it stood in the tag. For an empty tag it
            // therefore ends in the blank after the full stop.
            EXPECT_EQ(s(e.message()), std::string("Tag <NUMFATURA> com conteúdo inválido. ") + numero);
        }
        // What came before stays read.
        EXPECT_EQ(n.CondicaoPagamento.Parcelas.Count(), 2);
        // The count of two shows that the second invoice was already in the collection when its
        // number was refused. A caller that catches the exception is left with a partly filled
        // model.
        EXPECT_EQ(n.CondicaoPagamento.Parcelas.GetItem(0)->Parcela, 1);
    }
}

TEST(NFSeRSMARAPD, NfseDoProvedor)
{
    TNFSe n;
    ASSERT_TRUE(ler(n, documento("nfse.xml")));
    EXPECT_EQ(s(n.Numero), "2045");
    EXPECT_EQ(s(n.InfID.ID), "2045");
    EXPECT_EQ(s(n.CodigoVerificacao), "AB12-CD34-EF56");
    // The verification code fills the protocol as well.
    EXPECT_EQ(s(n.Protocolo), "AB12-CD34-EF56");
    // A single moment fills the issue date, the RPS date and the receipt date. Unlike in the RPS
    // reading, the time is kept, and the competence carries it as text.
    const QDateTime emissao(QDate(2026, 3, 11), QTime(9, 15));
    EXPECT_EQ(n.DataEmissao, emissao);
    EXPECT_EQ(n.DataEmissaoRps, emissao);
    EXPECT_EQ(n.dhRecebimento, emissao);
    EXPECT_EQ(s(n.Competencia), "11/03/2026 09:15:00");
    EXPECT_EQ(n.NaturezaOperacao, no1);
    EXPECT_EQ(s(n.OutrasInformacoes), "Pedido 77");
    EXPECT_EQ(n.Status, srNormal);
    EXPECT_EQ(n.Cancelada, snNao);
    EXPECT_FALSE(n.NfseCancelamento.DataHora.isValid());
    EXPECT_EQ(s(n.IdentificacaoRps.Numero), "123");

    const TDadosPrestador &p = n.PrestadorServico;
    // These values are cut out of the letterhead lines. The CNPJ keeps the punctuation it has
    // there, so code that compares it must not expect digits only; the cancelled note yields it
    // without any.
    EXPECT_EQ(
        s(QStringList({p.RazaoSocial, p.Endereco.Endereco, p.Endereco.Numero, p.Endereco.Bairro,
                       p.Endereco.xMunicipio, p.Endereco.UF, p.IdentificacaoPrestador.InscricaoMunicipal,
                       p.IdentificacaoPrestador.Cnpj})
              .join('|')),
        "Loja de Informatica Exemplo Ltda|Rua do Comercio|10|Centro|Vitoria|ES|12345|11.222.333/0001-81");

    const TDadosTomador &t = n.Tomador;
    // Here the municipality's code is "0" and the name stands only in xMunicipio, whereas an RPS
    // reading puts the name in both fields.
    EXPECT_EQ(s(QStringList({t.IdentificacaoTomador.InscricaoMunicipal, t.IdentificacaoTomador.CpfCnpj,
                             t.RazaoSocial, t.Endereco.Endereco, t.Endereco.Numero, t.Endereco.Bairro,
                             t.Endereco.CodigoMunicipio, t.Endereco.xMunicipio, t.Endereco.UF, t.Endereco.CEP,
                             t.Contato.Email, t.Contato.Telefone})
                    .join('|')),
              "998877|04252011000110|Escritorio Contabil Silva e Filhos Ltda|Rua das Flores|120|Centro|0|"
              "Vitoria|ES|29010000|contato@silvaefilhos.com.br|2733334444");

    // One activity code fills both the CNAE and the municipal taxation code.
    EXPECT_EQ(s(n.Servico.CodigoCnae), "9511800");
    EXPECT_EQ(s(n.Servico.CodigoTributacaoMunicipio), "9511800");
    EXPECT_EQ(s(n.Servico.Discriminacao), "Manutencao de notebook");
    const TValores &v = n.Servico.Valores;
    EXPECT_DOUBLE_EQ(v.Aliquota, 5);
    EXPECT_EQ(v.IssRetido, irRetencao);
    // The ISS is 5% of 555.00, that is 27.75. Being withheld, it is taken off the net value:
    // 555.00 - 27.75 = 527.25. The other withheld amounts are not taken off, and the base equals
    // the net value.
    EXPECT_EQ(s(QStringList({Dinheiro(v.ValorIssRetido), Dinheiro(v.ValorPis), Dinheiro(v.ValorCofins),
                             Dinheiro(v.ValorInss), Dinheiro(v.ValorIr), Dinheiro(v.ValorCsll),
                             Dinheiro(v.ValorServicos), Dinheiro(v.ValorIss), Dinheiro(v.ValorLiquidoNfse),
                             Dinheiro(v.BaseCalculo)})
                    .join('|')),
              "27.75|3.61|16.65|0.00|5.55|5.55|555.00|27.75|527.25|527.25");
    // The count has to be asserted before the second service is fetched by its index.
    ASSERT_EQ(n.Servico.ItemServico.Count(), 2);
    const TItemServicoCollectionItem &i = *n.Servico.ItemServico.GetItem(1);
    EXPECT_EQ(s(QStringList({i.Descricao, Dinheiro(i.Quantidade), Dinheiro(i.ValorUnitario),
                             Dinheiro(i.ValorTotal), QString::number(i.Aliquota)})
                    .join('|')),
              "Limpeza interna|1.00|155.00|155.00|5");
}

TEST(NFSeRSMARAPD, NfseCanceladaNaDataDeEmissao)
{
    TNFSe n;
    ASSERT_TRUE(ler(n, documento("nfse_cancelada.xml")));
    EXPECT_EQ(n.Status, srCancelado);
    EXPECT_EQ(n.Cancelada, snSim);
    EXPECT_EQ(n.NfseCancelamento.DataHora, QDateTime(QDate(2026, 3, 12), QTime(10, 0)));
    EXPECT_EQ(n.NaturezaOperacao, no2);
    // Not withheld: the withheld value is not read.
    const TValores &v = n.Servico.Valores;
    EXPECT_EQ(v.IssRetido, irNormal);
    // The ISS of 5.00 is read, but as it is not withheld the net value stays at the full 250.00.
    EXPECT_EQ(s(QStringList({Dinheiro(v.ValorIssRetido), Dinheiro(v.ValorServicos), Dinheiro(v.ValorIss),
                             Dinheiro(v.ValorLiquidoNfse)})
                    .join('|')),
              "0.00|250.00|5.00|250.00");
    EXPECT_EQ(s(n.PrestadorServico.Endereco.Bairro), "Praia do Canto");
    EXPECT_EQ(s(n.PrestadorServico.Endereco.xMunicipio), "Vila Velha");
    EXPECT_EQ(s(n.PrestadorServico.IdentificacaoPrestador.Cnpj), "11222333000181");

    // Another situation leaves the cancellation's date as it was.
    TNFSe normal;
    // A date set beforehand tells "left alone" from "cleared"; with a fresh model both would look
    // the same.
    const QDateTime antes(QDate(2020, 1, 1), QTime(8, 0));
    normal.NfseCancelamento.DataHora = antes;
    ASSERT_TRUE(ler(
        normal,
        documento("nfse_cancelada.xml").replace(QLatin1String(">Cancelada<"), QLatin1String(">Normal<"))));
    EXPECT_EQ(normal.Status, srNormal);
    EXPECT_EQ(normal.NfseCancelamento.DataHora, antes);
}

TEST(NFSeRSMARAPD, LinhasDoTimbre)
{
    const struct
    {
        const char *linha2, *linha3, *linha4, *esperado;
    } casos[] = {
        {"Rua A , 10 - Centro", "Municipio - Serra - ES", "Inscricao Municipal:  777 CPF/CNPJ: 123",
         "Rua A|10|Centro|Serra|ES|777|123"},
        // Without a comma there is no street: the number runs from the start.
        {"Rua A 10 - Centro", "Municipio - Serra - ES", "Inscricao Municipal:  777 CPF/CNPJ: 123",
         "|Rua A 10|Centro|Serra|ES|777|123"},
        // Without a hyphen the district is the whole line.
        {"Rua A, 10", "Serra", "", "Rua A||Rua A, 10||Serra||"},
        // One hyphen only: what follows it is the state.
        {"Rua A, 10 - Centro", "Municipio - ES", "Inscricao Municipal:  777",
         "Rua A|10|Centro||ES||Municipal:  777"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.linha2);
        // The smallest document the cases need: a note number and the three letterhead lines. The
        // reading still has to succeed with every other tag absent.
        const QString xml =
            QStringLiteral("<nfdok><NumeroNota>1</NumeroNota>"
                           "<TimbreContribuinteLinha2>%1</TimbreContribuinteLinha2>"
                           "<TimbreContribuinteLinha3>%2</TimbreContribuinteLinha3>"
                           "<TimbreContribuinteLinha4>%3</TimbreContribuinteLinha4></nfdok>")
                .arg(QLatin1String(c.linha2), QLatin1String(c.linha3), QLatin1String(c.linha4));
        TNFSe n;
        ASSERT_TRUE(ler(n, xml));
        const TDadosPrestador &p = n.PrestadorServico;
        EXPECT_EQ(s(QStringList({p.Endereco.Endereco, p.Endereco.Numero, p.Endereco.Bairro,
                                 p.Endereco.xMunicipio, p.Endereco.UF,
                                 p.IdentificacaoPrestador.InscricaoMunicipal, p.IdentificacaoPrestador.Cnpj})
                        .join('|')),
                  c.esperado);
    }
}

} // namespace
