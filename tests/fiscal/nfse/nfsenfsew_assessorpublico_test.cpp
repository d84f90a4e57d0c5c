// The RPS writer of the AssessorPublico layout: the reference set written
// byte for byte (well-formed to xmllint), the place of the service inside or
// outside the municipality, the withholding flags, the list of services, the
// emission date and time, and a complete note that writes without alerts.
#include "escrita_rps.h"
#include "esperados.h"
#include "nfsenfse.h"
#include "nfsenfsew.h"
#include "nfsenfsew_assessorpublico.h"
#include "rps_referencia.h"
#include "xmllint_nfse.h"

#include <gtest/gtest.h>

namespace {

using namespace escritarps;

// Writes notes through the AssessorPublico writer and compares the XML and its alerts with stored
// files and literal fragments. The reference cases are written as they are; the other tests start
// from completa, change a few fields in a lambda and pass it to escreverAssessor, which returns
// the text, the alerts and the result. Because the complete note raises no alert, an alert that
// does appear comes from the change under test.
std::string s(const QString &t)
{
    return t.toStdString();
}

Escrita escreverAssessor(const std::function<void(TNFSe &)> &preencher,
                         const std::function<void(TNFSeWClass &)> &configurar = {})
{
    return Escrever(loAssessorPublico, proAssessorPublico, preencher, configurar);
}

// The reference company note with the batch, the situation and the place
// of the service inside the municipality.
void completa(TNFSe &n)
{
    rpsreferencia::Caso(QStringLiteral("empresa")).preencher(n);
    n.NumeroLote = QStringLiteral("42");
    n.Situacao = QStringLiteral("N");
    // The service's municipality and the place of incidence must be equal for the LOCAL to be "D".
    // A test that changes one of them moves the service outside.
    n.Servico.CodigoMunicipio = QStringLiteral("4106902");
    n.Servico.MunicipioIncidencia = 4106902;
    n.Servico.UFPrestacao = QStringLiteral("PR");
    // This amount comes out as IMPOSTO 3.50, apart from the ISS withheld, which is the RETENCAO of
    // 70.00.
    n.Servico.Valores.VlrOtrRtn = rtl::Currency(3.5);
    // Needs a first item in the company case. The other items keep their own discount.
    n.Servico.ItemServico.GetItem(0)->DescontoIncondicionado = rtl::Currency(10);
}

TEST(NFSeWAssessorPublico, ReferenciaIgualAoEsperado)
{
    rpsreferencia::RelogioReferencia relogio;
    for (const auto &caso : rpsreferencia::Casos()) {
        const QString arquivo =
            QStringLiteral("nfse/rps/assessorpublico/AssessorPublico_%1.xml").arg(caso.nome);
        const Escrita e = escreverAssessor(caso.preencher);
        EXPECT_EQ(s(teste::ConferirEsperado(arquivo, e.xml.toUtf8())), "") << s(arquivo);
        EXPECT_EQ(s(xmllintnfse::ErrosXmllint(arquivo)), "") << s(arquivo);
    }
}

TEST(NFSeWAssessorPublico, NotaCompletaSemAlertas)
{
    const Escrita e = escreverAssessor(completa);
    EXPECT_TRUE(e.resultado) << s(e.alertas.join('\n'));
    // The sequence keeps its leading zeros, and the emission moment is split into a date and a
    // time element. LOCAL is followed at once by SITUACAO because a service inside the
    // municipality writes no element in between.
    EXPECT_TRUE(e.xml.startsWith(QLatin1String(
        "<NOTA><LOTE>42</LOTE><SEQUENCIA>00123</SEQUENCIA><DATAEMISSAO>10/03/2026</DATAEMISSAO>"
        "<HORAEMISSAO>14:30:05</HORAEMISSAO><LOCAL>D</LOCAL><SITUACAO>N</SITUACAO><RETIDO>S</RETIDO>"
        "<ATIVIDADE>14.01</ATIVIDADE><ALIQUOTAAPLICADA>5.00</ALIQUOTAAPLICADA><DEDUCAO>100.00</DEDUCAO>"
        "<IMPOSTO>3.50</IMPOSTO><RETENCAO>70.00</RETENCAO>")))
        << s(e.xml);
    EXPECT_TRUE(e.xml.contains(
        QLatin1String("<SERVICO><DESCRICAO>Mao de obra tecnica</DESCRICAO><VALORUNIT>300.00</VALORUNIT>"
                      "<QUANTIDADE>2.0000</QUANTIDADE><DESCONTO>10.00</DESCONTO></SERVICO>")))
        << s(e.xml);

    // A taker without state registration, complement or e-mail is complete too.
    const Escrita semOpcionais = escreverAssessor([](TNFSe &n) {
        completa(n);
        n.Tomador.IdentificacaoTomador.InscricaoEstadual.clear();
        n.Tomador.Endereco.Complemento.clear();
        n.Tomador.Contato.Email.clear();
    });
    EXPECT_TRUE(semOpcionais.resultado) << s(semOpcionais.alertas.join('\n'));
    // Empty optional fields are still written, as empty elements, and raise no alert.
    EXPECT_TRUE(semOpcionais.xml.contains(QLatin1String("<RGIE/>")));
    EXPECT_TRUE(semOpcionais.xml.contains(QLatin1String("<COMPLEMENTO/>")));
    EXPECT_TRUE(semOpcionais.xml.contains(QLatin1String("<EMAIL/>")));

    // An over-long description: its size alert carries no description of
    // the element, like every other one of the record.
    const Escrita longa = escreverAssessor([](TNFSe &n) {
        completa(n);
        n.Servico.Discriminacao = QString(4001, QLatin1Char('d'));
    });
    // An assertion that ends the test, because first() below must not be called on an empty list.
    ASSERT_EQ(longa.alertas.size(), 1) << s(longa.alertas.join('\n'));
    // Servico.Discriminacao is written as OBSERVACAO. The empty parentheses are where an alert
    // would carry the element's description.
    EXPECT_TRUE(longa.alertas.first().contains(
        QStringLiteral("/OBSERVACAO() - Tamanho maior que o máximo permitido")))
        << s(longa.alertas.first());
}

TEST(NFSeWAssessorPublico, LocalDaPrestacao)
{
    const struct
    {
        const char *codigo;
        int incidencia;
        // Null pointers mark the row inside the municipality, where neither outside element may
        // appear. The third row shows that an empty service municipality counts as outside, since
        // it differs from the incidence.
        const char *local, *ufFora, *municipioFora;
    } casos[] = {
        {"4106902", 4106902, "D", nullptr, nullptr},
        {"4106902", 4113700, "F", "PR", "4113700"},
        {"", 4113700, "F", "PR", "4113700"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.incidencia);
        const Escrita e = escreverAssessor([&](TNFSe &n) {
            completa(n);
            n.Servico.CodigoMunicipio = QString::fromLatin1(c.codigo);
            n.Servico.MunicipioIncidencia = c.incidencia;
        });
        EXPECT_TRUE(e.resultado) << s(e.alertas.join('\n'));
        EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("LOCAL"))), c.local);
        if (c.ufFora) {
            // UFFORA comes from the UFPrestacao set by completa and MUNICIPIOFORA from the
            // incidence, not from the service's own municipality. The literal also fixes their
            // place between LOCAL and SITUACAO.
            EXPECT_TRUE(e.xml.contains(QStringLiteral("<LOCAL>F</LOCAL><UFFORA>%1</UFFORA><MUNICIPIOFORA>%2"
                                                      "</MUNICIPIOFORA><SITUACAO>")
                                           .arg(QLatin1String(c.ufFora), QLatin1String(c.municipioFora))))
                << s(e.xml);
        } else {
            // Both outside elements end in FORA, so one search covers the two.
            EXPECT_FALSE(e.xml.contains(QLatin1String("FORA"))) << s(e.xml);
        }
    }
}

TEST(NFSeWAssessorPublico, RetencoesServicosEData)
{
    const Escrita e = escreverAssessor([](TNFSe &n) {
        completa(n);
        TValores &v = n.Servico.Valores;
        // Substitution does not count as withheld in this layout, so RETIDO is expected to be "N"
        // below.
        v.IssRetido = irSubstituicao;
        v.ValorPis = rtl::Currency();
        // The one tax left above zero: COFINS must be followed by its RETCOFINS flag, while the
        // zero taxes are written as 0.00 without one.
        v.ValorCofins = rtl::Currency(12.5);
        v.ValorInss = rtl::Currency();
        v.ValorIr = rtl::Currency();
        v.ValorCsll = rtl::Currency();
        // Without items the SERVICOS element is still written, as an opening and a closing tag
        // with nothing between them.
        n.Servico.ItemServico.Clear();
        // The day, month, hour and minutes have one digit each, which shows that the two elements
        // pad with zeros: 05/03/2019 and 14:07:09.
        n.DataEmissao = QDateTime(QDate(2019, 3, 5), QTime(14, 7, 9));
    });
    EXPECT_TRUE(e.resultado) << s(e.alertas.join('\n'));
    // Only the taxes with a value carry the flag.
    EXPECT_TRUE(e.xml.endsWith(QLatin1String("<DENTROPAIS>S</DENTROPAIS><PIS>0.00</PIS><COFINS>12.50</"
                                             "COFINS><RETCOFINS>S</RETCOFINS><INSS>0.00</INSS>"
                                             "<IR>0.00</IR><CSLL>0.00</CSLL><SERVICOS></SERVICOS></NOTA>")))
        << s(e.xml);
    EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("RETIDO"))), "N");
    EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("DATAEMISSAO"))), "05/03/2019");
    EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("HORAEMISSAO"))), "14:07:09");

    // Not withheld: "N" too; withheld: "S".
    for (const auto &[retido, texto] : {std::pair{irNormal, "N"}, std::pair{irRetencao, "S"}}) {
        const Escrita r = escreverAssessor([&](TNFSe &n) {
            completa(n);
            n.Servico.Valores.IssRetido = retido;
        });
        EXPECT_EQ(s(Elemento(r.xml, QStringLiteral("RETIDO"))), texto);
    }
}

} // namespace
