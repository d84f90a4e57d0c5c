// The RPS writer of the DSF and Siat layouts: the reference set written byte
// for byte (and well-formed to xmllint), the signature text and its SHA-1
// against sha1sum, the phone split, the differences between the providers
// and the two layouts, and the municipality codes that are no numbers.
#include "cp1252.h"
#include "esperados.h"
#include "nfsenfse.h"
#include "nfsenfsew.h"
#include "nfsenfsew_issdsf.h"
#include "radudfeexception.h"
#include "rps_referencia.h"
#include "testutil.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

using namespace nfsenfsew_issdsf;

// Checks the writer on two levels. TextoAssinatura(), Assinatura() and DividirTelefone() are
// called directly, and escrever() runs the complete writer, so a wrong value can be placed either
// in the calculation or in the XML built from it. Most tests start from exemplo() and alter a few
// fields; the reference set goes through doCaso(). elemento() and temAlerta() then read the XML
// and the alerts. The programs sha1sum and xmllint have to be installed, since they serve as the
// independent judges of digest and form.
std::string s(const QString &t)
{
    return t.toStdString();
}

// What one run leaves behind, copied out because the note and the writer end with escrever().
// resultado is what GerarXml() returned.
struct Escrita
{
    QString xml;
    QStringList alertas;
    bool resultado = false;
    QString arquivo;
};

// Builds the note, picks the layout and only then fetches the writer class, so that the settings
// go to the class in charge of that layout. An exception from the writing isn't caught here: the
// tests on municipality codes depend on receiving it.
Escrita escrever(TLayOutXML layout, TnfseProvedor provedor, const std::function<void(TNFSe &)> &preencher)
{
    TNFSe n;
    preencher(n);
    TNFSeW w(n);
    w.TrocarLayout(layout);
    TNFSeWClass &c = w.NFSeWClass();
    c.Provedor = provedor;
    // The name of the attribute that carries the RPS's identification, seen as Id="rps:A-77" in
    // the file name test.
    c.Identificador = QStringLiteral("Id");
    c.NameSpace = QStringLiteral("http://localhost/dsf");
    c.ServicoEnviar = QStringLiteral("ReqEnvioLoteRPS.xsd");
    Escrita e;
    e.resultado = w.GerarXml();
    // Text and alerts are filled by the writing, so they can only be read after GerarXml().
    e.xml = c.Gerador.ArquivoFormatoXML;
    e.alertas = c.Gerador.ListaDeAlertas;
    e.arquivo = c.ObterNomeArquivo();
    return e;
}

// The text of the first element of that tag; a null text when it is absent.
QString elemento(const QString &xml, const QString &tag)
{
    // The short form is looked for first and gives an empty text that isn't null. Callers use
    // isNull() to tell a tag written empty from one not written at all.
    if (xml.contains(QLatin1Char('<') + tag + QStringLiteral("/>")))
        return QStringLiteral("");
    // With both brackets in the search text, a tag whose name merely begins the same way isn't
    // taken, and neither is one with attributes.
    const QString abre = QLatin1Char('<') + tag + QLatin1Char('>');
    const qsizetype i = xml.indexOf(abre);
    if (i < 0)
        return QString();
    const qsizetype j = xml.indexOf(QStringLiteral("</") + tag + QLatin1Char('>'), i);
    // For "<A>xy</A>", i is 0, the opening tag has 3 characters and j is 5, so the length is 5 - 0
    // - 3 = 2 and the text "xy".
    return xml.mid(i + abre.size(), j - i - abre.size());
}

bool temAlerta(const Escrita &e, const QString &tag, const QString &mensagem)
{
    // The tag must stand between "/" and "(" in the alert, which keeps a tag from matching a
    // longer name that contains it. An empty mensagem is found in each alert, so it asks whether
    // the tag has an alert of whatever kind.
    for (const QString &a : e.alertas)
        if (a.contains(QLatin1Char('/') + tag + QLatin1Char('(')) && a.contains(mensagem))
            return true;
    return false;
}

QString sha1sum(const QByteArray &bytes)
{
    QProcess p;
    p.start(QStringLiteral("sha1sum"), {});
    p.write(bytes);
    // Closing the input tells sha1sum that the text is complete. Without it the program would go
    // on waiting and waitForFinished() would run into its time limit.
    p.closeWriteChannel();
    p.waitForFinished();
    // sha1sum prints the digest, blanks and a file mark, and only the part before the first blank
    // is wanted. If the program didn't run, the result is empty.
    return QString::fromLatin1(p.readAllStandardOutput()).section(QLatin1Char(' '), 0, 0);
}

// The reference case as the layout takes it: the RPS is dated by
// DataEmissaoRps, which the set leaves to the layouts that use it.
std::function<void(TNFSe &)> doCaso(const rpsreferencia::TCasoRps &caso,
                                    const std::function<void(TNFSe &)> &ajuste = {})
{
    // caso is held by reference and ajuste by copy: the case has to outlive the returned function,
    // while a lambda passed as a temporary may go.
    return [&caso, ajuste](TNFSe &n) {
        caso.preencher(n);
        n.DataEmissaoRps = n.DataEmissao;
        // Calling an empty std::function throws, hence the test. The adjustment runs last, so it
        // has the final say over the case.
        if (ajuste)
            ajuste(n);
    };
}

// The worked example: registration 12345, series A1, number 77, 2021-07-09,
// taxation T, normal, ISS not withheld, 1000.00 of services, 150.50 of
// deductions, CNAE 620150, taker 123.456.789-01.
void exemplo(TNFSe &n)
{
    n.Prestador.InscricaoMunicipal = QStringLiteral("12345");
    n.IdentificacaoRps.Serie = QStringLiteral("A1");
    n.IdentificacaoRps.Numero = QStringLiteral("77");
    // Only the day goes into the signature, as 20210709. The time has no piece there.
    n.DataEmissaoRps = QDateTime(QDate(2021, 7, 9), QTime(10, 20, 30));
    n.Servico.Tributacao = tbT;
    n.Status = srNormal;
    n.Servico.Valores.IssRetido = irNormal;
    n.Servico.Valores.ValorServicos = rtl::Currency(1000.0);
    n.Servico.Valores.ValorDeducoes = rtl::Currency(150.5);
    n.Servico.CodigoCnae = QStringLiteral("620150");
    n.Tomador.IdentificacaoTomador.CpfCnpj = QStringLiteral("123.456.789-01");
    // Both municipality codes must be whole numbers, or the writer throws before there is a text
    // to look at.
    n.Servico.CodigoMunicipio = QStringLiteral("3550308");
    n.Tomador.Endereco.CodigoMunicipio = QStringLiteral("3550308");
}

// One line of the reference set: nome starts the file name and pasta is the folder. IssDSF and CTA
// share the layout and the folder, so the name is what keeps their files apart.
struct Provedor
{
    TLayOutXML layout;
    TnfseProvedor provedor;
    const char *nome;
    const char *pasta;
};
constexpr Provedor kProvedores[] = {{loISSDSF, proIssDSF, "IssDSF", "issdsf"},
                                    {loISSDSF, proCTA, "CTA", "issdsf"},
                                    {loSiat, proSiat, "Siat", "siat"}};

TEST(NFSeWISSDSF, ReferenciaIgualAoEsperado)
{
    rpsreferencia::RelogioReferencia relogio;
    for (const Provedor &p : kProvedores) {
        for (const auto &caso : rpsreferencia::Casos()) {
            // For the second provider this gives nfse/rps/issdsf/CTA_ followed by the name of the
            // case.
            const QString arquivo = QStringLiteral("nfse/rps/%1/%2_%3.xml")
                                        .arg(QLatin1String(p.pasta), QLatin1String(p.nome), caso.nome);
            // The layout has no RPS for a taker without a municipality code:
            // the writing ends with the exception that names the element. The
            // case is then written with the service's municipality for the taker.
            TNFSe semMunicipio;
            // A note filled only to see whether the case has a municipality code for the taker. It
            // is never written.
            caso.preencher(semMunicipio);
            if (semMunicipio.Tomador.Endereco.CodigoMunicipio.isEmpty()) {
                try {
                    escrever(p.layout, p.provedor, doCaso(caso));
                    // Reached only when the writing went through. Without this line a missing
                    // exception would pass unnoticed.
                    ADD_FAILURE() << arquivo.toStdString() << ": deveria falhar sem o município do tomador";
                } catch (const ERADuException &e) {
                    // The message ends in the offending content. Here that is empty, so the text
                    // stops at the blank after the full stop.
                    EXPECT_EQ(s(e.message()), "Tag <CIDADETOMADOR> com conteúdo inválido. ");
                }
            }
            const Escrita e = escrever(p.layout, p.provedor, doCaso(caso, [](TNFSe &n) {
                                           // Only the cases without a code are changed; the others
                                           // are written as they stand.
                                           if (n.Tomador.Endereco.CodigoMunicipio.isEmpty())
                                               n.Tomador.Endereco.CodigoMunicipio = n.Servico.CodigoMunicipio;
                                       }));
            EXPECT_EQ(s(teste::ConferirEsperado(arquivo, e.xml.toUtf8())), "") << arquivo.toStdString();

            QProcess xmllint;
            xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), testutil::fixture(arquivo)});
            // An assertion that ends the test, because the exit code below means nothing if
            // xmllint didn't start or didn't finish.
            ASSERT_TRUE(xmllint.waitForFinished());
            EXPECT_EQ(xmllint.exitCode(), 0)
                << arquivo.toStdString() << xmllint.readAllStandardError().toStdString();
        }
    }
}

TEST(NFSeWISSDSF, ExemploDaAssinaturaIgualAoSha1sum)
{
    TNFSe n;
    exemplo(n);
    const QString texto = TextoAssinatura(n);
    // The pieces have fixed widths, 11 + 5 + 12 + 8 + 2 + 1 + 1 + 15 + 15 + 10 + 14 = 94 places.
    // Numbers are filled with zeros on the left, the series and the taxation with blanks on the
    // right. The first amount is services less deductions in cents: 1000.00 - 150.50 = 849.50,
    // written as 84950. The taker's document drops its punctuation and is filled up to 14.
    EXPECT_EQ(s(texto), "00000012345"
                        "A1   "
                        "000000000077"
                        "20210709"
                        "T "
                        "N"
                        "N"
                        "000000000084950"
                        "000000000015050"
                        "0000620150"
                        "00012345678901");
    const QString digest = sha1sum(texto.toLatin1());
    // Guards the comparisons below: a sha1sum that failed to run gives an empty text, not 40
    // digits.
    ASSERT_EQ(digest.size(), 40);
    EXPECT_EQ(s(Assinatura(n)), s(digest));

    // Both writers put the same value into the RPS.
    const Escrita dsf = escrever(loISSDSF, proIssDSF, exemplo);
    const Escrita siat = escrever(loSiat, proSiat, exemplo);
    EXPECT_EQ(s(elemento(dsf.xml, QStringLiteral("Assinatura"))), s(digest));
    EXPECT_EQ(s(elemento(siat.xml, QStringLiteral("Assinatura"))), s(digest));
}

TEST(NFSeWISSDSF, CasosDaAssinatura)
{
    struct Caso
    {
        const char *nome;
        // Runs on top of exemplo(), so each case states only its difference from the worked
        // example.
        std::function<void(TNFSe &)> ajuste;
        // The expected length of the signature text: 94, or 93 where the piece for the withheld
        // ISS is missing.
        int tamanho;
        std::function<void(const QString &texto, const Escrita &e)> conferir;
    };
    // The checks address the text by position, counted from zero: series at 11, situation at 38,
    // withheld ISS at 39, net amount at 40, deductions at 55, CNAE at 70 and taker at 80. The case
    // with services below deductions gives 100.00 - 150.50 = -50.50, which is written as 5050
    // cents with no sign.
    const Caso casos[] = {
        {"serie vazia", [](TNFSe &n) { n.IdentificacaoRps.Serie.clear(); }, 94,
         [](const QString &t, const Escrita &e) {
             // The signature and the XML part ways here: an empty series is five blanks in the
             // signed text but "NF" in its tag.
             EXPECT_EQ(s(t.mid(11, 5)), "     ");
             EXPECT_EQ(s(elemento(e.xml, QStringLiteral("SerieRPS"))), "NF");
         }},
        {"cancelado", [](TNFSe &n) { n.Status = srCancelado; }, 94,
         [](const QString &t, const Escrita &e) {
             EXPECT_EQ(t.at(38), QLatin1Char('C'));
             EXPECT_EQ(s(elemento(e.xml, QStringLiteral("SituacaoRPS"))), "C");
             // A cancelled RPS has the reason tag even without a reason, and the alert is what
             // reports the gap.
             EXPECT_EQ(s(elemento(e.xml, QStringLiteral("MotCancelamento"))), "");
             EXPECT_TRUE(
                 temAlerta(e, QStringLiteral("MotCancelamento"), QStringLiteral("Nenhum valor informado")));
         }},
        {"normal com motivo", [](TNFSe &n) { n.MotivoCancelamento = QStringLiteral("Erro"); }, 94,
         [](const QString &t, const Escrita &e) {
             EXPECT_EQ(t.at(38), QLatin1Char('N'));
             // A reason that is filled in gets written whatever the situation. The next case shows
             // that a normal RPS without one has no tag.
             EXPECT_EQ(s(elemento(e.xml, QStringLiteral("MotCancelamento"))), "Erro");
         }},
        {"normal sem motivo", [](TNFSe &) {}, 94,
         [](const QString &, const Escrita &e) {
             EXPECT_TRUE(elemento(e.xml, QStringLiteral("MotCancelamento")).isNull());
             EXPECT_EQ(s(elemento(e.xml, QStringLiteral("TipoRecolhimento"))), "A");
         }},
        {"substituicao tributaria", [](TNFSe &n) { n.Servico.Valores.IssRetido = irSubstituicao; }, 93,
         [](const QString &t, const Escrita &e) {
             // Tax substitution has no letter of its own in the signature, so the pieces after the
             // situation move one place to the left and the text has 93 places. Code that reads by
             // position can't count on offsets above 38 in this case.
             EXPECT_EQ(s(t.mid(38, 16)), "N000000000084950"); // piece 8 right after the situation
             EXPECT_EQ(s(elemento(e.xml, QStringLiteral("TipoRecolhimento"))), "");
             EXPECT_TRUE(
                 temAlerta(e, QStringLiteral("TipoRecolhimento"), QStringLiteral("Nenhum valor informado")));
         }},
        {"retido", [](TNFSe &n) { n.Servico.Valores.IssRetido = irRetencao; }, 94,
         [](const QString &t, const Escrita &e) {
             EXPECT_EQ(t.at(39), QLatin1Char('S'));
             EXPECT_EQ(s(elemento(e.xml, QStringLiteral("TipoRecolhimento"))), "R");
         }},
        {"servicos abaixo das deducoes",
         [](TNFSe &n) { n.Servico.Valores.ValorServicos = rtl::Currency(100.0); }, 94,
         [](const QString &t, const Escrita &) { EXPECT_EQ(s(t.mid(40, 15)), "000000000005050"); }},
        {"campos longos e serie acentuada",
         [](TNFSe &n) {
             // The blanks around the registration go first, then the first 11 digits are kept.
             // Cutting first would leave a blank at the start.
             n.Prestador.InscricaoMunicipal = QStringLiteral(" 123456789012345 ");
             n.IdentificacaoRps.Serie = QStringLiteral("ÇÃO123");
             n.Servico.CodigoCnae = QStringLiteral("12345678901");
         },
         94,
         [](const QString &t, const Escrita &) {
             EXPECT_EQ(s(t.left(11)), "12345678901");
             // The width counts characters, not UTF-8 bytes: "ÇÃO123" loses just its last digit.
             EXPECT_EQ(s(t.mid(11, 5)), "ÇÃO12");
             EXPECT_EQ(s(t.mid(70, 10)), "1234567890");
         }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const auto preencher = [&](TNFSe &n) {
            exemplo(n);
            c.ajuste(n);
        };
        // The note is filled twice in the same way, once here for the signature text and once
        // inside escrever(), so both can be compared.
        TNFSe n;
        preencher(n);
        const QString texto = TextoAssinatura(n);
        EXPECT_EQ(texto.size(), c.tamanho);
        const Escrita e = escrever(loISSDSF, proIssDSF, preencher);
        // The digest is taken over the cp1252 bytes, where Ç and Ã are one byte each. Over UTF-8
        // the accented case would give another digest, while the plain ones would still agree.
        EXPECT_EQ(s(elemento(e.xml, QStringLiteral("Assinatura"))), s(sha1sum(rtl::toCp1252(texto))));
        c.conferir(texto, e);
    }
}

TEST(NFSeWISSDSF, TelefonePorQuantidadeDeDigitos)
{
    const struct
    {
        const char *telefone, *ddd, *numero;
        bool alerta;
    } casos[] = {
        {"55 11 3333-4444", "", "551133334444", true}, // 12 digits: whole, too long
        {"(11) 98765-4321", "11", "987654321", true},  // 11 without a leading zero: nine digits
        {"(011) 3333-4444", "11", "33334444", false},  // 11 with a leading zero
        {"(11) 3333-4444", "11", "33334444", false},   // 10 digits
        {"3333-4444", "", "33334444", false},          {"", "", "", false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.telefone);
        // The split is checked on its own first and then through the XML, so a failure shows which
        // of the two is wrong.
        const TTelefoneDSF t = DividirTelefone(QString::fromLatin1(c.telefone));
        EXPECT_EQ(s(t.ddd), c.ddd);
        EXPECT_EQ(s(t.numero), c.numero);
        const Escrita e = escrever(loISSDSF, proIssDSF, [&](TNFSe &n) {
            exemplo(n);
            // The writer takes the phone from PrestadorServico, not from Prestador, which holds
            // the registration.
            n.PrestadorServico.Contato.Telefone = QString::fromLatin1(c.telefone);
        });
        EXPECT_EQ(s(elemento(e.xml, QStringLiteral("DDDPrestador"))), c.ddd);
        EXPECT_EQ(s(elemento(e.xml, QStringLiteral("TelefonePrestador"))), c.numero);
        // The alert is expected for numbers of more than eight digits, nine and twelve in these
        // cases. The checks above show that such a number is still written whole.
        EXPECT_EQ(temAlerta(e, QStringLiteral("TelefonePrestador"), QStringLiteral("Tamanho maior")),
                  c.alerta);
    }
}

TEST(NFSeWISSDSF, DiferencasEntreProvedoresELeiautes)
{
    // One note with a value for each field on which the variants differ, so a tag left out is the
    // choice of the provider or layout and not a lack of data.
    const auto preencher = [](TNFSe &n) {
        exemplo(n);
        n.Prestador.RazaoSocial = QStringLiteral("Loja do Prestador");
        n.Tomador.IdentificacaoTomador.DocTomadorEstrangeiro = QStringLiteral("P123456");
        n.Servico.ItemListaServico = QStringLiteral("01.05");
        TItemServicoCollectionItem &i = *n.Servico.ItemServico.New();
        i.Descricao = QStringLiteral("Hora técnica");
        i.Quantidade = rtl::Currency(2.0);
        i.ValorUnitario = rtl::Currency(12.5);
        i.ValorTotal = rtl::Currency(25.0);
    };
    const struct
    {
        TLayOutXML layout;
        TnfseProvedor provedor;
        // nullptr asks for a tag that isn't there, while "" asks for an empty text.
        const char *razao, *doc, *codigoServico, *unitario;
    } casos[] = {
        {loISSDSF, proIssDSF, "Loja do Prestador", "P123456", nullptr, "12.50"},
        {loISSDSF, proCTA, "Loja do Prestador", nullptr, "0105", "12.50"},
        {loISSDSF, proNenhum, "Loja do Prestador", nullptr, nullptr, "12.50"},
        {loSiat, proSiat, "", "P123456", nullptr, "12.5000"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(NomeEnumeradoNFSe(c.provedor).toStdString());
        const Escrita e = escrever(c.layout, c.provedor, preencher);
        const auto conferir = [&](const char *tag, const char *esperado) {
            const QString v = elemento(e.xml, QString::fromLatin1(tag));
            // The null pointer has to be sorted out before the comparison, as it can't be read as
            // a text.
            if (esperado) {
                EXPECT_EQ(s(v), esperado) << tag;
            } else {
                EXPECT_TRUE(v.isNull()) << tag;
            }
        };
        conferir("RazaoSocialPrestador", c.razao);
        conferir("DocTomadorEstrangeiro", c.doc);
        conferir("CodigoServico", c.codigoServico);
        conferir("ValorUnitario", c.unitario);
        // Quantity and total have the same places in both layouts, four and two. The unit price is
        // the one that varies: 12.50 in DSF, 12.5000 in Siat.
        EXPECT_EQ(s(elemento(e.xml, QStringLiteral("Quantidade"))), "2.0000");
        EXPECT_EQ(s(elemento(e.xml, QStringLiteral("ValorTotal"))), "25.00");
        // Siat leaves the provider's name empty and raises the alert although
        // Prestador.RazaoSocial is filled; the DSF variants write it and stay silent.
        EXPECT_EQ(
            temAlerta(e, QStringLiteral("RazaoSocialPrestador"), QStringLiteral("Nenhum valor informado")),
            c.layout == loSiat);
    }

    // Siat writes an empty foreign document without an alert.
    const Escrita siat = escrever(loSiat, proSiat, exemplo);
    EXPECT_EQ(s(elemento(siat.xml, QStringLiteral("DocTomadorEstrangeiro"))), "");
    // The empty message accepts an alert of whatever kind, so this rules out each of them for the
    // tag.
    EXPECT_FALSE(temAlerta(siat, QStringLiteral("DocTomadorEstrangeiro"), QString()));

    // The item code of CTA is its digits as a four-place number.
    for (const char *item : {"01.05", "105", "0105"}) {
        const Escrita e = escrever(loISSDSF, proCTA, [&](TNFSe &n) {
            exemplo(n);
            n.Servico.ItemListaServico = QString::fromLatin1(item);
        });
        // The dot is dropped and the rest is filled up to four places: "01.05", "105" and "0105"
        // all end as 0105.
        EXPECT_EQ(s(elemento(e.xml, QStringLiteral("CodigoServico"))), "0105") << item;
    }
}

TEST(NFSeWISSDSF, DeducoesItensSeriePrestacaoENomeDoArquivo)
{
    const Escrita sem = escrever(loISSDSF, proIssDSF, exemplo);
    // Both groups disappear when their lists are empty; no empty tag is left behind.
    EXPECT_FALSE(sem.xml.contains(QLatin1String("<Deducoes>")));
    EXPECT_FALSE(sem.xml.contains(QLatin1String("<Itens>")));
    EXPECT_EQ(s(sem.arquivo), "77.xml");

    const Escrita com = escrever(loISSDSF, proIssDSF, [](TNFSe &n) {
        exemplo(n);
        // Three deductions in one note, to see the text of each kind and that the groups follow
        // one another. The last has no basis, dpNenhum, which is written as an empty tag.
        const struct
        {
            TnfseDeducaoPor por;
            TnfseTipoDeducao tipo;
        } deducoes[] = {{dpPercentual, tdMateriais}, {dpValor, tdSubEmpreitada}, {dpNenhum, tdDeducaoValor}};
        for (const auto &d : deducoes) {
            TDeducaoCollectionItem &i = *n.Servico.Deducao.New();
            i.DeducaoPor = d.por;
            i.TipoDeducao = d.tipo;
            i.CpfCnpjReferencia = QStringLiteral("11.222.333/0001-81");
            // The other amounts stay unset and are written as 0.00, not left out.
            i.ValorDeduzir = rtl::Currency(50.25);
        }
    });
    EXPECT_TRUE(com.xml.contains(QLatin1String(
        "<Deducoes><Deducao><DeducaoPor>Percentual</DeducaoPor><TipoDeducao>Despesas com Materiais"
        "</TipoDeducao><CPFCNPJReferencia>11222333000181</CPFCNPJReferencia><NumeroNFReferencia/>"
        "<ValorTotalReferencia>0.00</ValorTotalReferencia><PercentualDeduzir>0.00</PercentualDeduzir>"
        "<ValorDeduzir>50.25</ValorDeduzir></Deducao><Deducao><DeducaoPor>Valor</DeducaoPor>"
        "<TipoDeducao>Despesas com Subempreitada</TipoDeducao>")))
        << s(com.xml);
    EXPECT_TRUE(com.xml.contains(QLatin1String("<DeducaoPor/><TipoDeducao>Deducao de Valor</TipoDeducao>")));

    // An empty series becomes 99, but one that isn't a number becomes 0, so the default covers
    // only the empty case.
    for (const auto &[serie, escrita] : {std::pair{"7", "7"}, std::pair{"", "99"}, std::pair{"X", "0"}}) {
        const Escrita e = escrever(loISSDSF, proIssDSF, [&](TNFSe &n) {
            exemplo(n);
            n.SeriePrestacao = QString::fromLatin1(serie);
        });
        EXPECT_EQ(s(elemento(e.xml, QStringLiteral("SeriePrestacao"))), escrita) << serie;
    }

    const Escrita a77 = escrever(loSiat, proSiat, [](TNFSe &n) {
        exemplo(n);
        n.IdentificacaoRps.Numero = QStringLiteral("A-77");
    });
    // The file name keeps only the digits of the number, whereas the identifier in the root below
    // keeps "A-77" as given.
    EXPECT_EQ(s(a77.arquivo), "77.xml");
    EXPECT_TRUE(a77.xml.startsWith(QLatin1String("<RPS Id=\"rps:A-77\"><Assinatura>")));

    // A substituted RPS whose number is too long for the layout's two places.
    const Escrita substituto = escrever(loISSDSF, proIssDSF, [](TNFSe &n) {
        exemplo(n);
        n.RpsSubstituido.Numero = QStringLiteral("120");
    });
    // Only the number was filled in, so the missing series gets "NF", as the RPS's own series
    // does.
    EXPECT_EQ(s(elemento(substituto.xml, QStringLiteral("SerieRPSSubstituido"))), "NF");
    // The one number, 120, goes into both tags, and each raises its own alert for the third digit.
    for (const char *tag : {"NumeroNFSeSubstituida", "NumeroRPSSubstituido"})
        EXPECT_TRUE(temAlerta(substituto, QString::fromLatin1(tag), QStringLiteral("Tamanho maior"))) << tag;
}

TEST(NFSeWISSDSF, MunicipioQueNaoENumero)
{
    const struct
    {
        // One of the two codes is bad in each case and the other stays valid, so the tag named in
        // the message shows which one was refused.
        const char *tomador, *servico, *mensagem;
    } casos[] = {
        {"35A0308", "3550308", "Tag <CIDADETOMADOR> com conteúdo inválido. 35A0308"},
        {"3550308", "Sao Paulo", "Tag <MUNICIPIOPRESTACAO> com conteúdo inválido. Sao Paulo"},
        // An empty code is no integer either: a taker abroad cannot be written.
        {"", "3550308", "Tag <CIDADETOMADOR> com conteúdo inválido. "},
        {"3550308", "", "Tag <MUNICIPIOPRESTACAO> com conteúdo inválido. "},
    };
    for (const auto &c : casos) {
        const auto preencher = [&](TNFSe &n) {
            exemplo(n);
            n.Tomador.Endereco.CodigoMunicipio = QString::fromLatin1(c.tomador);
            n.Servico.CodigoMunicipio = QString::fromLatin1(c.servico);
        };
        try {
            // The result isn't kept: only the exception counts. One of another type would pass the
            // catch below and fail the test.
            escrever(loISSDSF, proIssDSF, preencher);
            ADD_FAILURE() << "deveria falhar: " << c.mensagem;
        } catch (const ERADuException &e) {
            // The message is compared whole, with the content at its end exactly as it was given.
            EXPECT_EQ(s(e.message()), c.mensagem);
        }
    }
}

} // namespace
