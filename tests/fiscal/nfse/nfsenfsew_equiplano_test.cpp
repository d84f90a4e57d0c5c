// The RPS writer of the Equiplano layout: the reference set written byte for
// byte (well-formed to xmllint), the RPS number as a whole number and the
// file name, the taker's group and document type, the services from the
// totals or the items, the service code split into item and sub-item, and a
// complete note whose only alerts are its rates over the layout's bound.
#include "dfeleitor.h"
#include "escrita_rps.h"
#include "esperados.h"
#include "nfsenfse.h"
#include "nfsenfsew.h"
#include "nfsenfsew_equiplano.h"
#include "radudfeexception.h"
#include "rps_referencia.h"
#include "xmllint_nfse.h"

#include <gtest/gtest.h>

namespace {

using namespace escritarps;

std::string s(const QString &t)
{
    return t.toStdString();
}

Escrita escreverEquiplano(const std::function<void(TNFSe &)> &preencher)
{
    return Escrever(loEquiplano, proEquiplano, preencher);
}

// The reference company note with what the layout asks for, and the rates
// of every withholding filled.
void completa(TNFSe &n)
{
    rpsreferencia::Caso(QStringLiteral("empresa")).preencher(n);
    TValores &v = n.Servico.Valores;
    v.JustificativaDeducao = QStringLiteral("Material aplicado");
    v.AliquotaPis = rtl::Currency(0.65);
    v.AliquotaCofins = rtl::Currency(3.0);
    v.AliquotaInss = rtl::Currency(11.0);
    v.AliquotaIr = rtl::Currency(1.0);
    v.AliquotaCsll = rtl::Currency(1.0);
    n.Tomador.Endereco.xPais = QStringLiteral("Brasil");
    for (int i = 0; i < n.Servico.ItemServico.Count(); ++i) {
        TItemServicoCollectionItem &item = *n.Servico.ItemServico.GetItem(i);
        item.Discriminacao = item.Descricao;
        item.Aliquota = 5;
        item.BaseCalculo = item.ValorTotal;
        item.ValorIss = item.ValorTotal * rtl::Currency(0.05);
    }
    n.Servico.ItemServico.GetItem(1)->CodigoServicoMunicipal() = QStringLiteral("07.01");
}

// The servico groups of the text, each as "item.subitem:value".
QStringList servicos(const QString &xml)
{
    QStringList l;
    for (qsizetype p = xml.indexOf(QLatin1String("<servico>")); p >= 0;
         p = xml.indexOf(QLatin1String("<servico>"), p + 1)) {
        const QString bloco = xml.mid(p, xml.indexOf(QLatin1String("</servico>"), p) - p);
        l << Elemento(bloco, QStringLiteral("nrServicoItem")) + '.' +
                 Elemento(bloco, QStringLiteral("nrServicoSubItem")) + ':' +
                 Elemento(bloco, QStringLiteral("vlServico")) +
                 (bloco.contains(QLatin1String("<deducao>")) ? QStringLiteral("+d") : QString());
    }
    return l;
}

TEST(NFSeWEquiplano, ReferenciaIgualAoEsperado)
{
    rpsreferencia::RelogioReferencia relogio;
    for (const auto &caso : rpsreferencia::Casos()) {
        const QString arquivo = QStringLiteral("nfse/rps/equiplano/Equiplano_%1.xml").arg(caso.nome);
        const Escrita e = escreverEquiplano(caso.preencher);
        EXPECT_EQ(s(teste::ConferirEsperado(arquivo, e.xml.toUtf8())), "") << s(arquivo);
        EXPECT_EQ(s(xmllintnfse::ErrosXmllint(arquivo)), "") << s(arquivo);
    }
}

// The rates, two characters long in the layout, alert whenever they are
// written: a complete note alerts on its three items' rates and on the five
// rates of the withholdings, and on nothing else.
TEST(NFSeWEquiplano, NotaCompletaSoComOsAlertasDasAliquotas)
{
    rpsreferencia::RelogioReferencia relogio;
    const Escrita e = escreverEquiplano(completa);
    EXPECT_FALSE(e.resultado);
    ASSERT_EQ(e.alertas.size(), 8) << s(e.alertas.join('\n'));
    for (const char *tag : {"vlAliquota", "vlAliquotaCofins", "vlAliquotaCsll", "vlAliquotaInss",
                            "vlAliquotaIrrf", "vlAliquotaPis"})
        EXPECT_TRUE(
            TemAlerta(e, QString::fromLatin1(tag), QStringLiteral("Tamanho maior que o máximo permitido")))
            << tag;
    EXPECT_TRUE(e.xml.startsWith(QLatin1String(
        "<rps><nrRps>123</nrRps><nrEmissorRps>A</nrEmissorRps><dtEmissaoRps>2026-03-10T14:30:05</"
        "dtEmissaoRps>"
        "<stRps>1</stRps><tpTributacao>1</tpTributacao><isIssRetido>1</isIssRetido><tomador><documento>"
        "<nrDocumento>04252011000110</nrDocumento><tpDocumento>2</tpDocumento>")))
        << s(e.xml);
    EXPECT_TRUE(e.xml.endsWith(
        QLatin1String("<vlAliquotaCofins>3.00</vlAliquotaCofins><vlAliquotaCsll>1.00</vlAliquotaCsll>"
                      "<vlAliquotaInss>11.00</vlAliquotaInss><vlAliquotaIrrf>1.00</vlAliquotaIrrf>"
                      "<vlAliquotaPis>0.65</vlAliquotaPis></retencoes></rps>")))
        << s(e.xml);
    // Three items: one group each, the item's own code when it has one, the
    // note's deduction repeated in every one.
    EXPECT_EQ(s(servicos(e.xml).join(' ')), "14.1:300.00+d 7.1:250.50+d 14.1:216.50+d");
    EXPECT_EQ(e.xml.count(QLatin1String("<vlDeducao>100.00</vlDeducao>")), 3);

    // A rate of 0 and one of 100 %: over the bound both, written in full.
    for (const auto &[aliquota, escrita] : {std::pair{0.0, "0.00"}, std::pair{100.0, "100.00"}}) {
        const Escrita e2 = escreverEquiplano([aliquota](TNFSe &n) {
            completa(n);
            n.Servico.Valores.AliquotaInss = rtl::Currency(aliquota);
        });
        EXPECT_EQ(e2.alertas.size(), 8) << s(e2.alertas.join('\n'));
        EXPECT_EQ(s(Elemento(e2.xml, QStringLiteral("vlAliquotaInss"))), escrita);
    }
}

TEST(NFSeWEquiplano, NumeroDoRpsENomeDoArquivo)
{
    const struct
    {
        const char *numero, *serie, *nrRps, *arquivo;
    } casos[] = {
        {"000123", "A", "123", "000123.xml"},
        {"12-34", "1", "1234", "12341.xml"},
        // A number beyond 32 bits is written whole, never as 0.
        {"123456789012345", "B", "123456789012345", "123456789012345.xml"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.numero);
        const Escrita e = escreverEquiplano([&](TNFSe &n) {
            completa(n);
            n.IdentificacaoRps.Numero = QString::fromLatin1(c.numero);
            n.IdentificacaoRps.Serie = QString::fromLatin1(c.serie);
        });
        EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("nrRps"))), c.nrRps);
        EXPECT_EQ(s(e.arquivo), c.arquivo);
    }
    TNFSe n;
    completa(n);
    n.IdentificacaoRps.Numero = QStringLiteral("000123");
    TNFSeW w(n);
    w.TrocarLayout(loEquiplano);
    w.GerarXml();
    EXPECT_EQ(s(n.InfID.ID), "000123A");
}

TEST(NFSeWEquiplano, TomadorETipoDoDocumento)
{
    const struct
    {
        const char *documento, *nome, *estrangeiro, *tipo;
    } casos[] = {
        {"04.252.011/0001-10", "Escritorio", "", "2"},
        {"123.456.789-09", "Joao", "", "1"},
        // Abroad: "3" even with a CNPJ.
        {"04.252.011/0001-10", "Northwind", "P123456", "3"},
        {"04252011000110", "Northwind", "  ", "2"},
        // A CPF without a name, or a name without a document: no taker.
        {"123.456.789-09", "", "", nullptr},
        {"", "Joao", "", nullptr},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.documento) + " " + c.nome);
        const Escrita e = escreverEquiplano([&](TNFSe &n) {
            completa(n);
            n.Tomador.IdentificacaoTomador.CpfCnpj = QString::fromLatin1(c.documento);
            n.Tomador.RazaoSocial = QString::fromLatin1(c.nome);
            n.Tomador.IdentificacaoTomador.DocTomadorEstrangeiro = QString::fromLatin1(c.estrangeiro);
        });
        if (c.tipo)
            EXPECT_EQ(s(Elemento(e.xml, QStringLiteral("tpDocumento"))), c.tipo);
        else
            EXPECT_FALSE(e.xml.contains(QLatin1String("<tomador>")));
    }
}

TEST(NFSeWEquiplano, ServicosDosTotaisOuDosItens)
{
    const struct
    {
        int itens;
        double deducoes;
        const char *servicos;
    } casos[] = {
        {0, 0, "14.1:1500.00"},
        {1, 0, "14.1:1500.00"},
        {1, 100, "14.1:1500.00+d"},
        {2, 0, "14.1:300.00 7.1:250.50"},
        {2, 100, "14.1:300.00+d 7.1:250.50+d"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.itens);
        const Escrita e = escreverEquiplano([&](TNFSe &n) {
            completa(n);
            while (n.Servico.ItemServico.Count() > c.itens)
                n.Servico.ItemServico.Delete(n.Servico.ItemServico.Count() - 1);
            n.Servico.Valores.ValorDeducoes = rtl::Currency(c.deducoes);
        });
        EXPECT_EQ(s(servicos(e.xml).join(' ')), c.servicos);
    }

    // Whatever the note's state, the RPS is sent as normal.
    const Escrita cancelado = escreverEquiplano(rpsreferencia::Caso(QStringLiteral("substituto")).preencher);
    EXPECT_EQ(s(Elemento(cancelado.xml, QStringLiteral("stRps"))), "1");
}

TEST(NFSeWEquiplano, ItemESubItemDoCodigo)
{
    using nfsenfsew_equiplano::SepararItemSubItem;
    const struct
    {
        const char *codigo;
        int item, subItem;
    } casos[] = {
        {"14.01", 14, 1}, {"7.01", 7, 1}, {"01.07", 1, 7}, {"1401", 14, 1}, {"0107", 1, 7}, {"25", 2, 5},
    };
    for (const auto &c : casos) {
        const auto r = SepararItemSubItem(QStringLiteral("nrServicoItem"), QString::fromLatin1(c.codigo));
        EXPECT_EQ(r.item, c.item) << c.codigo;
        EXPECT_EQ(r.subItem, c.subItem) << c.codigo;
    }

    // No sub-item to take: the exception names the element and the code,
    // and nothing after it is written.
    for (const char *codigo : {"7", "", "abc", "0.09"}) {
        SCOPED_TRACE(codigo);
        try {
            escreverEquiplano([&](TNFSe &n) {
                completa(n);
                n.Servico.ItemListaServico = QString::fromLatin1(codigo);
            });
            ADD_FAILURE() << "deveria falhar";
        } catch (const ERADuException &e) {
            EXPECT_EQ(s(e.message()), s(QStringLiteral("Tag <NRSERVICOITEM> com conteúdo inválido. ") +
                                        QString::fromLatin1(codigo)));
        }
    }
    TNFSe n;
    completa(n);
    n.Servico.ItemServico.GetItem(2)->CodigoServicoMunicipal() = QStringLiteral("7");
    TNFSeW w(n);
    w.TrocarLayout(loEquiplano);
    EXPECT_THROW(w.GerarXml(), ERADuException);
    EXPECT_FALSE(w.NFSeWClass().Gerador.ArquivoFormatoXML.contains(QLatin1String("</listaServicos>")));
}

} // namespace
