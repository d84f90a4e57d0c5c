// The readers of the EL layout: the reference set written by the EL writer
// and read back (what the reader does not read left aside), the RPS's
// identification from IdentificacaoNfse, and the provider's NFS-e in the
// note form (its state) and in the Nfse form (items, totals to the cent).
#include "dfeutil.h"
#include "escrita_rps.h"
#include "nfsecodigos.h"
#include "nfsenfse.h"
#include "nfsenfser.h"
#include "nfsenfsew.h"
#include "nfsenfsew_el.h"
#include "radudfeexception.h"
#include "rps_referencia.h"
#include "rtlmath.h"
#include "testutil.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

std::string s(const QString &t)
{
    return t.toStdString();
}

// Two places suit the note's totals; the items are shown with four, so that a fraction of a cent
// left in a value is visible.
QString dinheiro(rtl::Currency c, int casas = 2)
{
    return dfeutil::FormatarDecimal(c, casas);
}

// A file that cannot be opened gives an empty text and no failure of its own, so a mistyped name
// shows only in the checks of the calling test.
QString fixtura(const char *nome)
{
    QFile f(testutil::fixture(QStringLiteral("nfse/nfse/el/") + QLatin1String(nome)));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// InterpretarDocumento picks the reader from the document itself, so this one helper serves the
// written RPS and the provider's NFS-e. Tests that need one given reader call LerRpsEL or
// LerNfseEL on a TNFSeR of their own.
bool ler(TNFSe &n, const QString &xml)
{
    TNFSeR r(n);
    r.Provedor = proEL;
    r.Leitor.Arquivo = xml;
    return r.InterpretarDocumento();
}

// Eight fields in a fixed order; an empty one still keeps its place between the bars, so a value
// read into the wrong field changes the text.
QString endereco(const TEndereco &e)
{
    return QStringList{e.Endereco,        e.Numero,     e.Complemento, e.Bairro,
                       e.CodigoMunicipio, e.xMunicipio, e.UF,          e.CEP}
        .join('|');
}

// What the readers read, one "name=value" a line.
QString lidos(const TNFSe &n)
{
    // The round trip compares two models through this text, so a field that is not listed here is
    // not checked there. A field added here must also be filled by esperadoDoLido if the reader
    // reads it, or every case that carries it will differ.
    QStringList l;
    const auto add = [&](const char *nome, const QStringList &partes) {
        l << QString::fromLatin1(nome) + '=' + partes.join('|');
    };
    add("Rps", {n.InfID.ID, n.ChaveNFSe, n.CodigoVerificacao, n.Numero, n.IdentificacaoRps.Numero,
                n.IdentificacaoRps.Serie, TipoRPSToStr(n.IdentificacaoRps.Tipo),
                n.DataEmissao.toString(Qt::ISODate), NomeEnumeradoNFSe(n.Status)});
    add("Indicadores",
        {NomeEnumeradoNFSe(n.NaturezaOperacao), NomeEnumeradoNFSe(n.RegimeEspecialTributacao),
         NomeEnumeradoNFSe(n.OptanteSimplesNacional), NomeEnumeradoNFSe(n.IncentivadorCultural)});
    const TDadosPrestador &p = n.PrestadorServico;
    add("Prestador", {p.IdentificacaoPrestador.Cnpj, p.IdentificacaoPrestador.InscricaoMunicipal,
                      p.IdentificacaoPrestador.InscricaoEstadual, p.RazaoSocial, p.NomeFantasia,
                      p.Contato.Telefone, p.Contato.Email});
    add("EnderecoPrestador", {endereco(p.Endereco)});
    const TDadosTomador &t = n.Tomador;
    add("Tomador",
        {t.IdentificacaoTomador.CpfCnpj, t.IdentificacaoTomador.InscricaoMunicipal,
         t.IdentificacaoTomador.InscricaoEstadual, t.RazaoSocial, t.Contato.Telefone, t.Contato.Email});
    add("EnderecoTomador", {endereco(t.Endereco)});
    const TDadosServico &sv = n.Servico;
    for (int k = 0; k < sv.ItemServico.Count(); ++k) {
        const TItemServicoCollectionItem &i = *sv.ItemServico.GetItem(k);
        add("Item",
            {i.CodigoServico116(), i.CodigoServicoMunicipal(), dinheiro(i.Quantidade, 4), i.Unidade,
             i.Descricao, i.Discriminacao, QString::number(i.Aliquota, 'f', 4), dinheiro(i.ValorUnitario, 4),
             dinheiro(i.ValorServicos, 4), dinheiro(i.ValorIss, 4), dinheiro(i.ValorTotal, 4)});
    }
    add("Servico", {sv.ItemListaServico, sv.Descricao, sv.Discriminacao, n.OutrasInformacoes});
    const TValores &v = sv.Valores;
    add("Valores",
        {dinheiro(v.ValorServicos), dinheiro(v.ValorDeducoes), dinheiro(v.ValorPis), dinheiro(v.ValorCofins),
         dinheiro(v.ValorInss), dinheiro(v.ValorIr), dinheiro(v.ValorCsll), dinheiro(v.ValorIss),
         dinheiro(v.OutrasRetencoes), dinheiro(v.ValorLiquidoNfse), dinheiro(v.ValorIssRetido),
         dinheiro(v.OutrosDescontos), dinheiro(v.BaseCalculo)});
    return l.join('\n');
}

// The written note as the RPS reader gives it back, in a fresh model: the
// texts as the writer writes them, the provider's identification from the
// issuer's, the items' codes and texts from what is written of them. Not
// read: the intermediary, the replaced RPS, the address type, the place of
// the service, and the other withholdings (written as ValorOutrasRetencoes,
// read as OutrasRetencoes).
void esperadoDoLido(const TNFSe &o, TNFSe &n)
{
    // Reduces a text to its digits without dropping leading zeros: the reference number is still
    // "00123" after the reading.
    const auto dig = dfeutil::SomenteDigitos;
    const auto texto = [](const QString &t) { return dfeutil::RemoverAcentos(t); };
    const QString id = nfsenfsew_el::IdentificadorEL(o.IdentificacaoRps.Numero, o.IdentificacaoRps.Serie);
    // One identifier, made by the writer's own function from the number and series, is expected in
    // all three fields.
    n.InfID.ID = n.ChaveNFSe = n.CodigoVerificacao = id;
    n.IdentificacaoRps.Numero = dig(o.IdentificacaoRps.Numero);
    n.IdentificacaoRps.Serie = o.IdentificacaoRps.Serie;
    n.IdentificacaoRps.Tipo = o.IdentificacaoRps.Tipo;
    n.DataEmissao = o.DataEmissao;
    n.Status = o.Status;
    n.NaturezaOperacao = o.NaturezaOperacao;
    n.RegimeEspecialTributacao = o.RegimeEspecialTributacao;
    n.OptanteSimplesNacional = o.OptanteSimplesNacional;
    n.IncentivadorCultural = o.IncentivadorCultural;
    const auto copiarEndereco = [&](const TEndereco &de, TEndereco &para) {
        para.Endereco = texto(de.Endereco);
        para.Numero = de.Numero;
        para.Complemento = texto(de.Complemento);
        para.Bairro = texto(de.Bairro);
        para.CodigoMunicipio = dig(de.CodigoMunicipio);
        // The city goes through the writer's own function, which takes the name and the code, and
        // loses its accents only afterwards.
        para.xMunicipio = texto(nfsenfsew_el::MunicipioEL(de.xMunicipio, de.CodigoMunicipio));
        para.UF = de.UF;
        para.CEP = dig(de.CEP);
    };
    TDadosPrestador &p = n.PrestadorServico;
    // The provider comes from two places in the original: CNPJ and municipal registration from
    // o.Prestador, names, contact and address from o.PrestadorServico. In the model read back they
    // all stand in PrestadorServico.
    p.IdentificacaoPrestador.Cnpj = dig(o.Prestador.Cnpj);
    p.IdentificacaoPrestador.InscricaoMunicipal = o.Prestador.InscricaoMunicipal;
    p.RazaoSocial = texto(o.PrestadorServico.RazaoSocial);
    p.NomeFantasia = texto(o.PrestadorServico.NomeFantasia);
    p.Contato.Telefone = dig(o.PrestadorServico.Contato.Telefone);
    p.Contato.Email = o.PrestadorServico.Contato.Email;
    copiarEndereco(o.PrestadorServico.Endereco, p.Endereco);
    TDadosTomador &t = n.Tomador;
    const TDadosTomador &ot = o.Tomador;
    t.IdentificacaoTomador.CpfCnpj = dig(ot.IdentificacaoTomador.CpfCnpj);
    t.IdentificacaoTomador.InscricaoMunicipal = ot.IdentificacaoTomador.InscricaoMunicipal;
    t.IdentificacaoTomador.InscricaoEstadual = ot.IdentificacaoTomador.InscricaoEstadual;
    t.RazaoSocial = texto(ot.RazaoSocial);
    t.Contato.Telefone = dig(ot.Contato.Telefone);
    t.Contato.Email = ot.Contato.Email;
    copiarEndereco(ot.Endereco, t.Endereco);
    for (int k = 0; k < o.Servico.ItemServico.Count(); ++k) {
        const TItemServicoCollectionItem &oi = *o.Servico.ItemServico.GetItem(k);
        TItemServicoCollectionItem &i = *n.Servico.ItemServico.New();
        // Both codes are expected from CodigoServico116 alone; a municipal code that the original
        // item holds is lost in the round trip.
        i.CodigoServico116() = i.CodigoServicoMunicipal() = oi.CodigoServico116();
        i.Quantidade = oi.Quantidade;
        i.Unidade = oi.Unidade;
        i.Descricao = i.Discriminacao = texto(oi.Discriminacao);
        // The model to be written holds a percentage and the one read back a fraction with four
        // places: 2.5 becomes "0.0250" and then 0.025. Going through the text gives the same
        // rounding as a value written with four decimals.
        i.Aliquota = QString::number(oi.Aliquota / 100, 'f', 4).toDouble();
        // The unit value read back is the original's ValorServicos, not its ValorUnitario, which
        // is why comItens makes the two equal.
        i.ValorUnitario = i.ValorServicos = oi.ValorServicos;
        i.ValorIss = oi.ValorIss;
        // The total is worked out again from unit value and quantity and rounded to the cent; the
        // original's own ValorTotal plays no part.
        i.ValorTotal = rtl::Currency(rtl::RoundTo((oi.ValorServicos * oi.Quantidade).toDouble(), -2));
        // Overwritten on each pass, so the note ends with the code and text of its last item, and
        // with neither when it has no items. The code loses its dot here, "1.07" giving "107",
        // while the item keeps it.
        n.Servico.ItemListaServico = dig(oi.CodigoServico116());
        n.Servico.Descricao = n.Servico.Discriminacao = i.Discriminacao;
    }
    n.OutrasInformacoes = texto(o.OutrasInformacoes);
    TValores &v = n.Servico.Valores;
    // Copies the whole group first; the two lines after it then correct what the reader gives
    // differently, so they must stay below this one.
    v = o.Servico.Valores;
    v.OutrasRetencoes = rtl::Currency();
    v.BaseCalculo = v.ValorServicos - v.ValorDeducoes;
}

// The reference note with items the layout can carry whole.
void comItens(TNFSe &n)
{
    rpsreferencia::Caso(QStringLiteral("empresa")).preencher(n);
    // A value other than zero, so that the zero set by esperadoDoLido really shows that these
    // withholdings do not come back.
    n.Servico.Valores.OutrasRetencoes = rtl::Currency(12.5);
    // The accent makes the round trip go through the writer's removal of accents.
    n.PrestadorServico.RazaoSocial = QStringLiteral("Loja de Informática Exemplo Ltda");
    n.PrestadorServico.Contato.Email = QStringLiteral("fiscal@lojaexemplo.com.br");
    // One code for each item by position, so the reference note may not have more than these three
    // items. "1.07" has a single digit before the dot, a form the other two do not cover.
    const char *codigos[] = {"14.01", "14.02", "1.07"};
    for (int k = 0; k < n.Servico.ItemServico.Count(); ++k) {
        TItemServicoCollectionItem &i = *n.Servico.ItemServico.GetItem(k);
        i.CodigoServico116() = QString::fromLatin1(codigos[k]);
        i.Discriminacao = i.Descricao;
        i.Unidade = QStringLiteral("H");
        i.Aliquota = 2.5;
        i.ValorServicos = i.ValorUnitario;
        // The same 2.5% as the rate above, here as a fraction.
        i.ValorIss = i.ValorTotal * rtl::Currency(0.025);
    }
}

TEST(NFSeREL, RpsDoEscritorLidoDeVolta)
{
    rpsreferencia::RelogioReferencia relogio;
    std::vector<rpsreferencia::TCasoRps> casos = rpsreferencia::Casos();
    // The shared cases run as they are, and this one adds items filled in the fields that the
    // layout writes.
    casos.push_back({QStringLiteral("itens"), comItens});
    for (const auto &caso : casos) {
        SCOPED_TRACE(s(caso.nome));
        const QString xml = escritarps::Escrever(loEL, proEL, caso.preencher).xml;
        TNFSe original;
        // The filler runs once inside Escrever and once more here, so it must give the same note
        // on every call; otherwise the expected model would describe a note other than the written
        // one.
        caso.preencher(original);
        TNFSe esperado;
        esperadoDoLido(original, esperado);

        TNFSe lido;
        ASSERT_TRUE(ler(lido, xml));
        EXPECT_EQ(s(lidos(lido)), s(lidos(esperado)));
    }
}

TEST(NFSeREL, RpsComIdentificacaoDaNfse)
{
    rpsreferencia::RelogioReferencia relogio;
    QString xml = escritarps::Escrever(loEL, proEL, comItens).xml;
    const qsizetype de = xml.indexOf(QLatin1String("<IdentificacaoRps>"));
    // 19 is the length of "</IdentificacaoRps>", so the range ends just past the closing tag and
    // the whole group is replaced.
    const qsizetype ate = xml.indexOf(QLatin1String("</IdentificacaoRps>")) + 19;
    ASSERT_GT(de, 0);
    xml.replace(
        de, ate - de,
        QStringLiteral("<IdentificacaoNfse><Numero>318</Numero><NumeroRps>77</NumeroRps><Serie>B</Serie>"
                       "<Tipo>2</Tipo></IdentificacaoNfse>"));
    TNFSe n;
    ASSERT_TRUE(ler(n, xml));
    // In this group Numero is the number of the NFS-e and NumeroRps that of the RPS, so 318 and 77
    // must not change places.
    EXPECT_EQ(s(n.Numero), "318");
    EXPECT_EQ(s(n.IdentificacaoRps.Numero), "77");
    EXPECT_EQ(n.IdentificacaoRps.Tipo, trNFConjugada);
    // The series is not taken from that group.
    EXPECT_TRUE(n.IdentificacaoRps.Serie.isEmpty());
    EXPECT_EQ(n.Servico.ItemServico.Count(), 3);

    // With both groups, the RPS's own wins.
    TNFSe ambos;
    QString dois = escritarps::Escrever(loEL, proEL, comItens).xml;
    dois.replace(
        QLatin1String("<DadosPrestador>"),
        QLatin1String("<IdentificacaoNfse><Numero>9</Numero><NumeroRps>8</NumeroRps></IdentificacaoNfse>"
                      "<DadosPrestador>"));
    ASSERT_TRUE(ler(ambos, dois));
    EXPECT_EQ(s(ambos.IdentificacaoRps.Numero), "00123");
    // IdentificacaoNfse is left out as a whole when the RPS has its own group: not even its number
    // 9, which the other group has no place for, is taken.
    EXPECT_TRUE(ambos.Numero.isEmpty());

    // A document without Rps reads nothing, and true.
    TNFSe vazio;
    TNFSeR r(vazio);
    r.Provedor = proEL;
    r.Leitor.Arquivo = QStringLiteral("<Outro><Id>1</Id></Outro>");
    // Called directly, so that the kind of the document is not judged first. This reader answers
    // true when it finds nothing, whereas LerNfseEL answers false in
    // DocumentoSemMarcadorOuComDataInvalida.
    EXPECT_TRUE(r.LerRpsEL());
    EXPECT_TRUE(vazio.InfID.ID.isEmpty());
}

TEST(NFSeREL, NotaDoServico)
{
    TNFSe ativa;
    ASSERT_TRUE(ler(ativa, fixtura("nota_ativa.xml")));
    EXPECT_EQ(s(ativa.Numero), "318");
    EXPECT_EQ(s(ativa.CodigoVerificacao), "A1B2C3D4E5F6");
    EXPECT_EQ(s(ativa.IdentificacaoRps.Numero), "123");
    EXPECT_EQ(ativa.DataEmissao, QDateTime(QDate(2026, 3, 10), QTime(15, 2, 11)));
    EXPECT_EQ(ativa.Status, srNormal);
    EXPECT_EQ(ativa.Cancelada, snNao);

    TNFSe cancelada;
    ASSERT_TRUE(ler(cancelada, fixtura("nota_cancelada.xml")));
    EXPECT_EQ(s(cancelada.Numero), "319");
    // Without idNota, the RPS's identifier is the verification code.
    EXPECT_EQ(s(cancelada.CodigoVerificacao), "000000000000124");
    // Status and Cancelada state the same fact and must change together; both are checked in each
    // row below as well.
    EXPECT_EQ(cancelada.Status, srCancelado);
    EXPECT_EQ(cancelada.Cancelada, snSim);

    // The state is read wherever it stands; only "A" is active, and a note
    // that gives none, or an empty one, is cancelled.
    const struct
    {
        const char *situacao;
        TnfseStatusRPS status;
    } casos[] = {{"", srCancelado},
                 {"<situacao/>", srCancelado},
                 {"<situacao>A</situacao>", srNormal},
                 {"<situacao>C</situacao>", srCancelado},
                 {"<situacao>X</situacao>", srCancelado}};
    for (const auto &c : casos) {
        QString xml = fixtura("nota_ativa.xml");
        // Depends on the fixture holding exactly this text. If it did not, nothing would be
        // replaced, every row would read the same state, and the rows that expect another one
        // would fail.
        xml.replace(QLatin1String("<situacao>A</situacao>"), QString::fromLatin1(c.situacao));
        TNFSe n;
        ASSERT_TRUE(ler(n, xml)) << c.situacao;
        EXPECT_EQ(n.Status, c.status) << c.situacao;
        EXPECT_EQ(n.Cancelada, c.status == srCancelado ? snSim : snNao) << c.situacao;
    }
}

TEST(NFSeREL, NfseComOsGruposDoRps)
{
    TNFSe n;
    ASSERT_TRUE(ler(n, fixtura("nfse.xml")));
    // The note's identifier is expected in three fields, the key, the verification code and the
    // link; here the link is not an address.
    EXPECT_EQ(s(n.ChaveNFSe), "NFSE4314902000318");
    EXPECT_EQ(s(n.CodigoVerificacao), "NFSE4314902000318");
    EXPECT_EQ(s(n.Link), "NFSE4314902000318");
    // The number 318 serves both as the RPS number and as the identifier of the note.
    EXPECT_EQ(s(n.IdentificacaoRps.Numero), "318");
    EXPECT_EQ(s(n.InfID.ID), "318");
    EXPECT_EQ(s(n.IdentificacaoRps.Serie), "A");
    EXPECT_EQ(n.IdentificacaoRps.Tipo, trRPS);
    EXPECT_EQ(n.NaturezaOperacao, no2);
    EXPECT_EQ(n.RegimeEspecialTributacao, retMicroempresarioEmpresaPP);
    EXPECT_EQ(n.OptanteSimplesNacional, snSim);
    EXPECT_EQ(n.IncentivadorCultural, snNao);
    const TDadosPrestador &p = n.PrestadorServico;
    EXPECT_EQ(s(p.IdentificacaoPrestador.Cnpj), "11222333000181");
    EXPECT_EQ(s(p.IdentificacaoPrestador.InscricaoEstadual), "1234567890");
    EXPECT_EQ(s(p.NomeFantasia), "Loja Exemplo");
    EXPECT_EQ(s(endereco(p.Endereco)),
              "dos Andradas|1001|Loja 2|Centro Historico|4314902|PORTO ALEGRE|RS|90020007");
    EXPECT_EQ(s(p.Contato.Email), "fiscal@lojaexemplo.com.br");
    const TDadosTomador &t = n.Tomador;
    EXPECT_EQ(s(t.IdentificacaoTomador.CpfCnpj), "04252011000110");
    EXPECT_EQ(s(t.RazaoSocial), "Escritorio Contabil Silva e Filhos Ltda");
    EXPECT_EQ(s(endereco(t.Endereco)), "Rua das Flores|120|Sala 3|Centro|4304606|CANOAS|RS|92010000");
    EXPECT_EQ(s(t.Contato.Telefone), "5133334444");

    // Three items in order; the totals to the cent, a tie to the even cent.
    ASSERT_EQ(n.Servico.ItemServico.Count(), 3);
    // Compared with four places, "31.50" becoming "31.5000", so that a total that kept a fraction
    // of a cent would not pass.
    const char *totais[] = {"31.50", "3.33", "5.02"};
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(s(dinheiro(n.Servico.ItemServico.GetItem(k)->ValorTotal, 4)), std::string(totais[k]) + "00")
            << k;
    const TItemServicoCollectionItem &primeiro = *n.Servico.ItemServico.GetItem(0);
    EXPECT_EQ(s(primeiro.CodigoServicoMunicipal()), "14.01");
    EXPECT_EQ(s(dinheiro(primeiro.ValorUnitario)), "10.50");
    // The item's ISS is not rounded to the cent as the total is: 31.50 at the rate of 0.05 gives
    // 1.5750.
    EXPECT_EQ(s(dinheiro(primeiro.ValorIss, 4)), "1.5750");
    EXPECT_DOUBLE_EQ(primeiro.Aliquota, 0.05);
    EXPECT_EQ(s(primeiro.Unidade), "H");
    // The note's code and text are the last item's.
    EXPECT_EQ(s(n.Servico.ItemListaServico), "107");
    EXPECT_EQ(s(n.Servico.Discriminacao), "Suporte remoto");
    EXPECT_EQ(s(n.Servico.Descricao), "Suporte remoto");

    const TValores &v = n.Servico.Valores;
    EXPECT_EQ(s(dinheiro(v.BaseCalculo)), "380.00");
    EXPECT_EQ(s(dinheiro(v.ValorLiquidoNfse)), "448.25");
    EXPECT_EQ(s(dinheiro(v.OutrasRetencoes)), "2.00");
    EXPECT_EQ(s(dinheiro(v.OutrosDescontos)), "1.00");
    EXPECT_EQ(s(n.OutrasInformacoes), "Entrega na loja");
    EXPECT_EQ(n.Status, srNormal);
}

TEST(NFSeREL, DocumentoSemMarcadorOuComDataInvalida)
{
    TNFSe n;
    TNFSeR r(n);
    r.Provedor = proEL;
    r.Leitor.Arquivo = QStringLiteral("<Documento><numero>1</numero></Documento>");
    // Without a marker that it knows, the reader answers false and leaves the model untouched,
    // even though the document has a numero element.
    EXPECT_FALSE(r.LerNfseEL());
    EXPECT_TRUE(n.Numero.isEmpty());

    const struct
    {
        // Each row spoils one date of a fixture, by month 13 or by hour 25. The message names the
        // tag in capitals and repeats the content as it stood in the document.
        const char *arquivo, *de, *para, *mensagem;
    } casos[] = {
        {"nota_ativa.xml", "2026-03-10T15:02:11", "2026-13-10T15:02:11",
         "Tag <DATAPROCESSAMENTO> com conteúdo inválido. 2026-13-10T15:02:11"},
        {"nfse.xml", "2026-03-10T15:02:11", "10/03/2026 25:00:00",
         "Tag <DATAEMISSAO> com conteúdo inválido. 10/03/2026 25:00:00"},
    };
    for (const auto &c : casos) {
        QString xml = fixtura(c.arquivo);
        xml.replace(QString::fromLatin1(c.de), QString::fromLatin1(c.para));
        TNFSe m;
        try {
            ler(m, xml);
            // Reached only when the bad date was accepted, so a reader that stopped throwing
            // cannot pass the test.
            ADD_FAILURE() << c.arquivo;
        } catch (const ERADuException &e) {
            EXPECT_EQ(s(e.message()), c.mensagem);
        }
    }
}

} // namespace
