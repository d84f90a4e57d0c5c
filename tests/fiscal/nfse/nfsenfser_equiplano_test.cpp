// The readers of the Equiplano layout: the reference set written by the
// Equiplano writer and read back (what the reader does not read left aside),
// the RPS's groups found anywhere in the document, the service code, the
// ISS withholding, and the provider's NFS-e in the short and long forms with
// their cancellations.
#include "dfeutil.h"
#include "escrita_rps.h"
#include "nfsecodigos.h"
#include "nfsenfse.h"
#include "nfsenfser.h"
#include "nfsenfsew.h"
#include "radudfeexception.h"
#include "rps_referencia.h"
#include "testutil.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

std::string s(const QString &t)
{
    return t.toStdString();
}

// Rates go through here as well as amounts, so a rate of 0.65 is compared as "0.65" and anything
// past the second decimal is not seen.
QString dinheiro(rtl::Currency c)
{
    return dfeutil::FormatarDecimal(c, 2);
}

QString fixtura(const char *nome)
{
    // A file that does not open gives an empty text and no error here; the expectations of the
    // calling test are what then fail.
    QFile f(testutil::fixture(QStringLiteral("nfse/nfse/equiplano/") + QLatin1String(nome)));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

bool ler(TNFSe &n, const QString &xml)
{
    TNFSeR r(n);
    r.Provedor = proEquiplano;
    r.Leitor.Arquivo = xml;
    // Goes through the general entry, so the choice between the RPS reader and the two NFS-e forms
    // is made from the document itself. Provider and text must both be set before this call.
    return r.InterpretarDocumento();
}

// What the RPS reader reads, one "name=value" a line.
QString lidos(const TNFSe &n)
{
    // Both the note read and the expected one pass through this function, so they are compared as
    // text and a difference shows on the line of its group. A field that is not listed here is not
    // compared by the round trip.
    QStringList l;
    const auto add = [&](const char *nome, const QStringList &partes) {
        l << QString::fromLatin1(nome) + '=' + partes.join('|');
    };
    // An invalid date becomes an empty text, which is how an issue date that was never read
    // appears in this line.
    add("Rps", {n.IdentificacaoRps.Numero, n.IdentificacaoRps.Serie, n.DataEmissao.toString(Qt::ISODate),
                n.DataEmissaoRps.toString(Qt::ISODate), NomeEnumeradoNFSe(n.NaturezaOperacao)});
    const TDadosTomador &t = n.Tomador;
    const TEndereco &e = t.Endereco;
    add("Tomador",
        {t.IdentificacaoTomador.CpfCnpj, t.IdentificacaoTomador.DocTomadorEstrangeiro,
         t.IdentificacaoTomador.InscricaoEstadual, t.RazaoSocial, t.Contato.Telefone, t.Contato.Email});
    add("Endereco", {e.Endereco, e.Numero, e.Complemento, e.Bairro, e.CodigoMunicipio, e.UF, e.xPais, e.CEP});
    const TDadosServico &sv = n.Servico;
    const TValores &v = sv.Valores;
    // The withholding goes in as the number of its enumerator, which is enough to tell two
    // situations apart.
    add("Servico", {sv.ItemListaServico, sv.Discriminacao, QString::number(v.Aliquota, 'f', 2),
                    v.JustificativaDeducao, QString::number(int(v.IssRetido))});
    add("Valores", {dinheiro(v.ValorServicos), dinheiro(v.ValorDeducoes), dinheiro(v.BaseCalculo),
                    dinheiro(v.ValorIss), dinheiro(v.ValorLiquidoNfse)});
    add("Retencoes", {dinheiro(v.ValorCofins), dinheiro(v.ValorCsll), dinheiro(v.ValorInss),
                      dinheiro(v.ValorIr), dinheiro(v.ValorPis), dinheiro(v.ValorIssRetido),
                      dinheiro(v.AliquotaCofins), dinheiro(v.AliquotaCsll), dinheiro(v.AliquotaInss),
                      dinheiro(v.AliquotaIr), dinheiro(v.AliquotaPis)});
    return l.join('\n');
}

// The written note as the RPS reader gives it back, in a fresh model. Not
// read: stRps, tpTributacao (the nature stays what an empty text gives),
// tpDocumento, vlTotalRps and every servico after the first; DataEmissao
// comes only from dtEmissaoNfs, which the writer does not write.
void esperadoDoLido(const TNFSe &o, TNFSe &n)
{
    const auto dig = dfeutil::SomenteDigitos;
    const auto texto = [](const QString &t) { return dfeutil::RemoverAcentos(t); };
    bool ok = false;
    // Going through a number drops leading zeros as well as punctuation: "0012" is expected back
    // as "12", and a text without digits as "0".
    n.IdentificacaoRps.Numero = QString::number(dig(o.IdentificacaoRps.Numero).toLongLong());
    n.IdentificacaoRps.Serie = o.IdentificacaoRps.Serie;
    // The RPS date is expected from the original's DataEmissao, not from its DataEmissaoRps, and
    // with the time set to midnight because the reader keeps the day alone.
    n.DataEmissaoRps = QDateTime(o.DataEmissao.date(), QTime(0, 0));
    // The conversion's success flag is of no interest here; what counts is the value it returns
    // for an empty text.
    n.NaturezaOperacao = StrToNaturezaOperacao(ok, QString());
    const TDadosTomador &ot = o.Tomador;
    // The taker is expected back only when it has both a document and a name. With either one
    // missing, the whole group stays as in a fresh model, address and contact included.
    if (!ot.IdentificacaoTomador.CpfCnpj.isEmpty() && !ot.RazaoSocial.isEmpty()) {
        TDadosTomador &t = n.Tomador;
        t.IdentificacaoTomador.CpfCnpj = dig(ot.IdentificacaoTomador.CpfCnpj);
        t.IdentificacaoTomador.DocTomadorEstrangeiro = ot.IdentificacaoTomador.DocTomadorEstrangeiro;
        t.IdentificacaoTomador.InscricaoEstadual = ot.IdentificacaoTomador.InscricaoEstadual;
        // Accents are expected to be gone from the free texts: name, street, complement and
        // district. The documents and the postal code are reduced to digits, and the remaining
        // fields come back unchanged.
        t.RazaoSocial = texto(ot.RazaoSocial);
        t.Contato.Telefone = ot.Contato.Telefone;
        t.Contato.Email = ot.Contato.Email;
        const TEndereco &oe = ot.Endereco;
        t.Endereco.Endereco = texto(oe.Endereco);
        t.Endereco.Numero = oe.Numero;
        t.Endereco.Complemento = texto(oe.Complemento);
        t.Endereco.Bairro = texto(oe.Bairro);
        t.Endereco.CodigoMunicipio = oe.CodigoMunicipio;
        t.Endereco.UF = oe.UF;
        t.Endereco.xPais = oe.xPais;
        t.Endereco.CEP = dig(oe.CEP);
    }
    const TValores &ov = o.Servico.Valores;
    TValores &v = n.Servico.Valores;
    // Starts from a full copy, so that withholdings and rates carry over; the steps below then
    // clear or replace what comes back differently. The copy has to come first or it would undo
    // them.
    v = ov;
    v.OutrasRetencoes = v.DescontoCondicionado = v.DescontoIncondicionado = v.OutrosDescontos =
        rtl::Currency();
    v.ValorTotalRecebido = rtl::Currency();
    // A justification goes with a deduction above zero and is dropped otherwise. The comma joins
    // both assignments into one statement, so both depend on the condition.
    if (v.ValorDeducoes <= rtl::Currency())
        v.ValorDeducoes = rtl::Currency(), v.JustificativaDeducao.clear();
    QString codigo = o.Servico.ItemListaServico;
    n.Servico.Discriminacao = texto(o.Servico.Discriminacao);
    // From two items on, the first item supplies the values of the service. With one item or none,
    // the totals of the note stand.
    if (o.Servico.ItemServico.Count() > 1) {
        const TItemServicoCollectionItem &i = *o.Servico.ItemServico.GetItem(0);
        // An item without a municipal code keeps the service code of the note.
        if (!i.CodigoServicoMunicipal().isEmpty())
            codigo = i.CodigoServicoMunicipal();
        // The unit value is what comes back as the service value, not the item's total.
        v.ValorServicos = i.ValorUnitario;
        v.Aliquota = i.Aliquota;
        v.BaseCalculo = i.BaseCalculo;
        v.ValorIss = i.ValorIss;
        n.Servico.Discriminacao = texto(i.Discriminacao);
    }
    // The code as the splitter cuts it, back in the 00.00 form.
    const QString d = QString::number(dig(codigo).toInt());
    const int corte = d.toInt() < 1000 ? 1 : 2;
    n.Servico.ItemListaServico = QStringLiteral("%1.%2")
                                     .arg(d.left(corte).toInt(), 2, 10, QLatin1Char('0'))
                                     .arg(d.mid(corte, 2).toInt(), 2, 10, QLatin1Char('0'));
}

TEST(NFSeREquiplano, RpsDoEscritorLidoDeVolta)
{
    rpsreferencia::RelogioReferencia relogio;
    std::vector<rpsreferencia::TCasoRps> casos = rpsreferencia::Casos();
    // Two items: only the first servico is read.
    casos.push_back({QStringLiteral("itens"), [](TNFSe &n) {
                         // The base case is filled first because it supplies the items, the first
                         // of which is edited below.
                         rpsreferencia::Caso(QStringLiteral("empresa")).preencher(n);
                         n.Servico.Valores.JustificativaDeducao = QStringLiteral("Material aplicado");
                         n.Servico.Valores.AliquotaPis = rtl::Currency(0.65);
                         TItemServicoCollectionItem &i = *n.Servico.ItemServico.GetItem(0);
                         // A one-digit item part, to go through the shorter cut: expected back as
                         // "07.01".
                         i.CodigoServicoMunicipal() = QStringLiteral("7.01");
                         i.Discriminacao = QStringLiteral("Instalação");
                         i.Aliquota = 3;
                         i.BaseCalculo = i.ValorTotal;
                         i.ValorIss = rtl::Currency(18.0);
                     }});
    for (const auto &caso : casos) {
        SCOPED_TRACE(s(caso.nome));
        const QString xml = escritarps::Escrever(loEquiplano, proEquiplano, caso.preencher).xml;
        TNFSe original;
        // The same function fills a second note, apart from the one the writer worked on, so the
        // expectation rests on the input alone and not on anything the writer may have done to its
        // model.
        caso.preencher(original);
        TNFSe esperado;
        esperadoDoLido(original, esperado);

        TNFSe lido;
        ASSERT_TRUE(ler(lido, xml));
        EXPECT_EQ(s(lidos(lido)), s(lidos(esperado)));
        // The document written has no dtEmissaoNfs, and the reader must not fill the gap with the
        // RPS date.
        EXPECT_FALSE(lido.DataEmissao.isValid());
    }
}

// A hand-made RPS of the layout with what the provider adds: the issue's
// date-time and the provider's group.
QString rpsCompleto()
{
    // The two services differ in code, value and description, so a mix-up shows. Later tests
    // search this text for the first service's item and subitem, for isIssRetido and for the start
    // of dtEmissaoRps, so changing one of those pieces means changing the searched text too.
    return QStringLiteral(
        "<rps><nrRps>77</nrRps><nrEmissorRps>1</nrEmissorRps><dtEmissaoRps>2026-03-10T14:30:05</dtEmissaoRps>"
        "<dtEmissaoNfs>2026-03-11T08:00:00</dtEmissaoNfs><NaturezaOperacao>2</NaturezaOperacao>"
        "<isIssRetido>2</isIssRetido>"
        "<prestadorServico><nmPrestador>Loja Exemplo</nmPrestador><nrDocumento>11222333000181</nrDocumento>"
        "<nrInscricaoMunicipal>12345</nrInscricaoMunicipal><dsEndereco>Rua do Comercio</dsEndereco>"
        "<nrEndereco>10</nrEndereco><nmPais>Brasil</nmPais><nmCidade>Cascavel</nmCidade><nmBairro>Centro</"
        "nmBairro>"
        "<nmUf>PR</nmUf><nrCep>85801000</nrCep></prestadorServico>"
        "<tomador><documento><nrDocumento>12345678909</nrDocumento><tpDocumento>1</tpDocumento>"
        "<dsDocumentoEstrangeiro/></documento><nmTomador>Joao</nmTomador><nrCidadeIbge>4104808</nrCidadeIbge>"
        "</tomador>"
        "<listaServicos><servico><nrServicoItem>14</nrServicoItem><nrServicoSubItem>1</nrServicoSubItem>"
        "<vlServico>100.00</vlServico><vlAliquota>5.00</vlAliquota><vlBaseCalculo>100.00</vlBaseCalculo>"
        "<vlIssServico>5.00</vlIssServico><dsDiscriminacaoServico>Primeiro</dsDiscriminacaoServico></servico>"
        "<servico><nrServicoItem>7</nrServicoItem><nrServicoSubItem>2</nrServicoSubItem>"
        "<vlServico>50.00</vlServico><dsDiscriminacaoServico>Segundo</dsDiscriminacaoServico></servico>"
        "</listaServicos><vlTotalRps>150.00</vlTotalRps><vlLiquidoRps>145.00</vlLiquidoRps>"
        "<retencoes><vlPis>0.65</vlPis><vlIss>5.00</vlIss><vlAliquotaPis>0.65</vlAliquotaPis></retencoes></"
        "rps>");
}

TEST(NFSeREquiplano, RpsComOsGruposDoProvedor)
{
    TNFSe n;
    ASSERT_TRUE(ler(n, rpsCompleto()));
    // The issue date keeps its time of day, whereas the RPS date below loses its 14:30:05 and
    // becomes midnight.
    EXPECT_EQ(n.DataEmissao, QDateTime(QDate(2026, 3, 11), QTime(8, 0)));
    EXPECT_EQ(n.DataEmissaoRps, QDateTime(QDate(2026, 3, 10), QTime(0, 0)));
    EXPECT_EQ(n.NaturezaOperacao, no2);
    EXPECT_EQ(n.Servico.Valores.IssRetido, irNormal);
    // The groups are found wherever they stand in the document.
    const TDadosPrestador &p = n.PrestadorServico;
    EXPECT_EQ(s(QStringList({p.RazaoSocial, p.IdentificacaoPrestador.Cnpj,
                             p.IdentificacaoPrestador.InscricaoMunicipal, p.Endereco.Endereco,
                             p.Endereco.Numero, p.Endereco.xPais, p.Endereco.xMunicipio, p.Endereco.Bairro,
                             p.Endereco.UF, p.Endereco.CEP})
                    .join('|')),
              "Loja Exemplo|11222333000181|12345|Rua do Comercio|10|Brasil|Cascavel|Centro|PR|85801000");
    // Provider and taker both use the tag nrDocumento, and the provider's stands first in the
    // document. Getting the second one here shows that the search stays inside the taker's group.
    EXPECT_EQ(s(n.Tomador.IdentificacaoTomador.CpfCnpj), "12345678909");
    EXPECT_EQ(s(n.Tomador.Endereco.CodigoMunicipio), "4104808");
    EXPECT_EQ(s(dinheiro(n.Servico.Valores.ValorPis)), "0.65");
    EXPECT_EQ(s(dinheiro(n.Servico.Valores.ValorIssRetido)), "5.00");
    EXPECT_EQ(s(dinheiro(n.Servico.Valores.AliquotaPis)), "0.65");
    // Only the first servico counts.
    EXPECT_EQ(s(n.Servico.ItemListaServico), "14.01");
    EXPECT_EQ(s(n.Servico.Discriminacao), "Primeiro");
    EXPECT_EQ(s(dinheiro(n.Servico.Valores.ValorServicos)), "100.00");
    // The net value belongs to the whole RPS, 150.00 less 5.00, so it is larger than the 100.00 of
    // the first service, the only one read.
    EXPECT_EQ(s(dinheiro(n.Servico.Valores.ValorLiquidoNfse)), "145.00");
    EXPECT_DOUBLE_EQ(n.Servico.Valores.Aliquota, 5);
}

TEST(NFSeREquiplano, CodigoDoServicoERetencaoDoIss)
{
    const struct
    {
        // Item and subitem are trimmed, cut to two digits and padded with a zero: 123 and 45 give
        // "12.45", and " 1 " and 07 give "01.07". When both are empty the item counts as 00 but
        // the subitem as 01.
        const char *item, *subItem, *codigo;
    } codigos[] = {{"14", "1", "14.01"},
                   {"7", "1", "07.01"},
                   {"123", "45", "12.45"},
                   {" 1 ", "07", "01.07"},
                   {"", "", "00.01"}};
    for (const auto &c : codigos) {
        QString xml = rpsCompleto();
        // The searched pair, 14 and 1, belongs to the first service; the second has 7 and 2 and is
        // left as it is.
        xml.replace(QLatin1String("<nrServicoItem>14</nrServicoItem><nrServicoSubItem>1</nrServicoSubItem>"),
                    QStringLiteral("<nrServicoItem>%1</nrServicoItem><nrServicoSubItem>%2</nrServicoSubItem>")
                        .arg(QLatin1String(c.item), QLatin1String(c.subItem)));
        TNFSe n;
        ASSERT_TRUE(ler(n, xml));
        EXPECT_EQ(s(n.Servico.ItemListaServico), c.codigo) << c.item << "/" << c.subItem;
    }

    const struct
    {
        // Withheld is the fallback: an unknown letter, an empty element and no element at all give
        // the same result as 1. It takes an explicit 2 or 3 to get another situation.
        const char *elemento;
        SituacaoIssRetido iss;
    } retencoes[] = {
        {"<isIssRetido>1</isIssRetido>", irRetencao},     {"<isIssRetido>2</isIssRetido>", irNormal},
        {"<isIssRetido>3</isIssRetido>", irSubstituicao}, {"<isIssRetido>X</isIssRetido>", irRetencao},
        {"<isIssRetido></isIssRetido>", irRetencao},      {"", irRetencao},
    };
    for (const auto &r : retencoes) {
        QString xml = rpsCompleto();
        xml.replace(QLatin1String("<isIssRetido>2</isIssRetido>"), QLatin1String(r.elemento));
        TNFSe n;
        ASSERT_TRUE(ler(n, xml));
        EXPECT_EQ(n.Servico.Valores.IssRetido, r.iss) << r.elemento;
    }

    // A date that is none names its element.
    QString xml = rpsCompleto();
    // The time is cut off with the date, leaving just a day that does not exist, since February
    // has no 30th.
    xml.replace(QLatin1String("<dtEmissaoRps>2026-03-10T14:30:05"),
                QLatin1String("<dtEmissaoRps>2026-02-30"));
    TNFSe n;
    // Caught by hand because the message is checked too. The failure is recorded only if the read
    // returns without throwing; an exception of another type is not caught here and fails the
    // test.
    try {
        ler(n, xml);
        ADD_FAILURE() << "deveria falhar";
    } catch (const ERADuException &e) {
        // The message gives the tag in capitals, although the document writes it in mixed case,
        // and then the text exactly as it was found.
        EXPECT_EQ(s(e.message()), "Tag <DTEMISSAORPS> com conteúdo inválido. 2026-02-30");
    }
}

TEST(NFSeREquiplano, NfseCurta)
{
    TNFSe n;
    ASSERT_TRUE(ler(n, fixtura("nfse_curta.xml")));
    EXPECT_EQ(s(n.Numero), "2045");
    EXPECT_EQ(s(n.CodigoVerificacao), "X7Y8Z9W0");
    EXPECT_EQ(n.DataEmissao, QDateTime(QDate(2026, 3, 11), QTime(9, 15)));
    EXPECT_EQ(s(n.IdentificacaoRps.Numero), "123");
    // In the short form the cancellation group sets both the status and the flag, besides the
    // moment and the reason. The long form, tested below, differs in the flag.
    EXPECT_EQ(n.Status, srCancelado);
    EXPECT_EQ(n.Cancelada, snSim);
    EXPECT_EQ(n.NfseCancelamento.DataHora, QDateTime(QDate(2026, 3, 12), QTime(10, 0)));
    EXPECT_EQ(s(n.MotivoCancelamento), "Servico nao prestado");
    const TDadosTomador &t = n.Tomador;
    EXPECT_EQ(
        s(QStringList({t.RazaoSocial, t.IdentificacaoTomador.CpfCnpj, t.Endereco.Endereco, t.Endereco.Numero,
                       t.Endereco.xPais, t.Endereco.xMunicipio, t.Endereco.CodigoMunicipio, t.Endereco.Bairro,
                       t.Endereco.UF, t.Endereco.CEP})
              .join('|')),
        "Escritorio Contabil Silva e Filhos Ltda|04252011000110|Rua das Flores|120|Brasil|Cascavel|4104808|"
        "Centro|PR|85801000");
    // The short form carries no provider.
    EXPECT_TRUE(n.PrestadorServico.RazaoSocial.isEmpty());

    // Without the cancellation the note is normal.
    QString xml = fixtura("nfse_curta.xml");
    // Takes out the group with its tags. The length runs from the start of the opening tag to the
    // end of the closing one, whose 15 characters are added because indexOf gives its start.
    xml.remove(xml.indexOf(QLatin1String("<cancelamento>")),
               xml.indexOf(QLatin1String("</cancelamento>")) + 15 -
                   xml.indexOf(QLatin1String("<cancelamento>")));
    TNFSe normal;
    ASSERT_TRUE(ler(normal, xml));
    EXPECT_EQ(normal.Status, srNormal);
    EXPECT_EQ(normal.Cancelada, snNao);

    // With attributes the element is no "<nfse>": read as the long form,
    // which takes its number from nrNfs.
    TNFSe atributos;
    // The marker is searched as exact text, so one attribute is enough to change the form chosen.
    // The read still succeeds: the verification code has the same tag in both forms, and the
    // number alone is lost.
    ASSERT_TRUE(ler(
        atributos,
        fixtura("nfse_curta.xml").replace(QLatin1String("<nfse>"), QLatin1String("<nfse versao=\"1.0\">"))));
    EXPECT_TRUE(atributos.Numero.isEmpty());
    EXPECT_EQ(s(atributos.CodigoVerificacao), "X7Y8Z9W0");
}

TEST(NFSeREquiplano, NfseLonga)
{
    TNFSe n;
    ASSERT_TRUE(ler(n, fixtura("nfse_longa.xml")));
    EXPECT_EQ(s(n.Numero), "2046");
    EXPECT_EQ(s(n.CodigoVerificacao), "K1L2M3N4");
    EXPECT_EQ(s(n.IdentificacaoRps.Numero), "124");
    EXPECT_EQ(n.DataEmissao, QDateTime(QDate(2026, 3, 11), QTime(10, 20, 30)));
    const TDadosPrestador &p = n.PrestadorServico;
    EXPECT_EQ(s(p.RazaoSocial), "Loja de Informatica Exemplo Ltda");
    // The trade name is expected to repeat the company name.
    EXPECT_EQ(s(p.NomeFantasia), "Loja de Informatica Exemplo Ltda");
    EXPECT_EQ(s(p.IdentificacaoPrestador.Cnpj), "11222333000181");
    EXPECT_EQ(s(p.IdentificacaoPrestador.InscricaoMunicipal), "12345");
    EXPECT_EQ(s(QStringList({p.Endereco.Endereco, p.Endereco.Numero, p.Endereco.Bairro, p.Endereco.xMunicipio,
                             p.Endereco.UF, p.Endereco.xPais, p.Endereco.CEP})
                    .join('|')),
              "Rua do Comercio|10|Centro|Cascavel|PR|Brasil|85801000");
    EXPECT_EQ(s(n.Tomador.RazaoSocial), "Joao da Silva");
    EXPECT_EQ(s(n.Tomador.IdentificacaoTomador.CpfCnpj), "12345678909");
    EXPECT_EQ(s(n.Tomador.Endereco.CodigoMunicipio), "4127700");
    EXPECT_EQ(s(n.Servico.Discriminacao), "Manutencao de computadores");
    const TValores &v = n.Servico.Valores;
    // ISS and withheld ISS are both 50.00 here. They come apart in the second read below, where
    // the first stays and the other falls to zero.
    EXPECT_EQ(s(QStringList({dinheiro(v.ValorServicos), dinheiro(v.BaseCalculo), dinheiro(v.ValorIss),
                             dinheiro(v.ValorIssRetido), dinheiro(v.ValorPis), dinheiro(v.ValorCofins),
                             dinheiro(v.ValorIr), dinheiro(v.ValorCsll), dinheiro(v.ValorInss)})
                    .join('|')),
              "1000.00|1000.00|50.00|50.00|6.50|30.00|15.00|10.00|0.00");
    EXPECT_DOUBLE_EQ(v.Aliquota, 5);
    // "Sim" gives only the withheld value; the situation stays the model's.
    EXPECT_EQ(v.IssRetido, irNormal);
    // Cancelled in its state only: the long form leaves the flag as it was.
    EXPECT_EQ(n.Status, srCancelado);
    EXPECT_EQ(n.Cancelada, snNao);
    EXPECT_EQ(n.NfseCancelamento.DataHora, QDateTime(QDate(2026, 3, 13), QTime(16, 45)));
    EXPECT_EQ(s(n.MotivoCancelamento), "Emitida em duplicidade");

    // "S" is not "Sim": the withheld value is not read.
    TNFSe letra;
    // Shortens the value to its first letter and leaves the rest of the document as it was, so a
    // change in the result comes from this element alone.
    ASSERT_TRUE(ler(letra, fixtura("nfse_longa.xml")
                               .replace(QLatin1String("<isIssRetido>Sim"), QLatin1String("<isIssRetido>S"))));
    EXPECT_EQ(s(dinheiro(letra.Servico.Valores.ValorIssRetido)), "0.00");
    EXPECT_EQ(s(dinheiro(letra.Servico.Valores.ValorIss)), "50.00");

    // Every provider field is the first of its tag: a taker written first
    // lends the provider its document.
    QString xml = fixtura("nfse_longa.xml");
    const qsizetype de = xml.indexOf(QLatin1String("<tomadorServico>"));
    // The 17 added are the length of the closing tag, so the block moved is complete.
    const qsizetype ate = xml.indexOf(QLatin1String("</tomadorServico>")) + 17;
    const QString tomador = xml.mid(de, ate - de);
    xml.remove(de, ate - de);
    // The provider's position is looked up after the removal, because taking the block out may
    // shift it. An index kept from before could point into the middle of another element.
    xml.insert(xml.indexOf(QLatin1String("<prestadorServico>")), tomador);
    TNFSe trocado;
    ASSERT_TRUE(ler(trocado, xml));
    // The 11-digit document of the taker lands in the provider's Cnpj, as the first nrDocumento of
    // the text. The taker itself is still read correctly from its own group.
    EXPECT_EQ(s(trocado.PrestadorServico.IdentificacaoPrestador.Cnpj), "12345678909");
    EXPECT_EQ(s(trocado.Tomador.IdentificacaoTomador.CpfCnpj), "12345678909");
}

TEST(NFSeREquiplano, DocumentoSemMarcador)
{
    TNFSe n;
    n.Numero = QStringLiteral("9");
    TNFSeR r(n);
    r.Provedor = proEquiplano;
    r.Leitor.Arquivo = QStringLiteral("<nota><nrNfs>1</nrNfs></nota>");
    // Called directly rather than through ler, so the document reaches the NFS-e reader without
    // the general entry choosing a reader first. It must refuse the text and keep the number set
    // above, not take the 1 of nrNfs.
    EXPECT_FALSE(r.LerNfseEquiplano());
    EXPECT_EQ(s(n.Numero), "9");
}

} // namespace
