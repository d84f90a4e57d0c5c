/*
 * Turns the note in NFSe into one flat group, written straight into Gerador, so the order of the
 * calls is the order of the elements. GerarXml opens the group, lets the credentials, taker,
 * service and Simples steps write in turn, and closes it. Those steps send their fields through
 * Campo, directly or by way of Vazios for runs of numbered slots. Problems gather in
 * Gerador.ListaDeAlertas, and the result depends on that list being empty.
 */
#include "nfsenfsew_webfisco.h"

#include "dfenfecomum.h"
#include "nfsenfse.h"

using dfenfecomum::digitos;
using dfenfecomum::moeda;

namespace {

// The EnvNfe group is opened without declaring xsi or xsd, so the message around it has to bind
// both prefixes.
const QString kTipoWebFisco = QStringLiteral("xsi:type=\"xsd:string\"");
// The municipality's CNPJ of the test service.
const QString kPrfHomologacaoWebFisco = QStringLiteral("00.000.000/0000-00");
constexpr int kTamanhoSenhaWebFisco = 6;

} // namespace

QString TNFSeW_WebFisco::NomeClasse() const
{
    return QStringLiteral("TNFSeW_WebFisco");
}

QString TNFSeW_WebFisco::ObterNomeArquivo()
{
    return NomeArquivoDoId();
}

// Fixes what the fields share: no ID, no description, a minimum size of 1 and the type attribute.
// The attribute says string even when tipo is a number or a date.
void TNFSeW_WebFisco::Campo(TdfeTipoCampo tipo, const QString &tag, int max, const QVariant &valor)
{
    Gerador.wCampo(tipo, QString(), tag, 1, max, 1, valor, QString(), true, kTipoWebFisco);
}

// Both ends count: "aliq" with de 2 and ate 3 writes aliq2 and aliq3. Text slots get an empty
// string, other types a zero amount, and a de above ate writes nothing.
void TNFSeW_WebFisco::Vazios(TdfeTipoCampo tipo, const char *tag, int de, int ate, int max)
{
    const QVariant vazio = tipo == tcStr ? QVariant(QString()) : moeda(rtl::Currency());
    for (int i = de; i <= ate; ++i)
        Campo(tipo, QString::fromLatin1(tag) + QString::number(i), max, vazio);
}

bool TNFSeW_WebFisco::GerarXml()
{
    IniciarGeracao();
    Gerador.Prefixo = Prefixo4;
    // Every empty slot is written with its start and end tag.
    Gerador.Opcoes.TagVaziaNoFormatoResumido = false;

    Gerador.wGrupo(QStringLiteral("EnvNfe"));
    GerarCredenciais();
    GerarTomador();
    GerarServico();
    GerarSimples();
    // The leading slash closes the group opened above; a field written after this line would fall
    // outside EnvNfe.
    Gerador.wGrupo(QStringLiteral("/EnvNfe"));
    return Gerador.ListaDeAlertas.isEmpty();
}

// Outside production the optant flag picks the test user, and the same flag picks the test CNPJ at
// the end, so the two stay a pair. In production the flag plays no part here.
void TNFSeW_WebFisco::GerarCredenciais()
{
    const TNFSe &n = *NFSe;
    const bool optante = n.OptanteSimplesNacional == snSim;
    const bool producao = Ambiente == taProducao;
    const TCredenciaisHomologacaoNFSe &h = Homologacao;

    if (producao)
        Campo(tcInt, QStringLiteral("usuario"), 6, n.Prestador.Usuario());
    else
        Campo(tcInt, QStringLiteral("usuario"), 6, optante ? h.UsuarioOptante : h.UsuarioNaoOptante);

    // The password goes as a number: one that is no whole number is sent as
    // 0. Its alerts never quote it.
    const QString senha = producao ? n.Prestador.Senha : h.Senha;
    // The count taken before the field is written limits the clean-up below to the alerts this
    // field adds.
    const qsizetype antes = Gerador.ListaDeAlertas.size();
    Campo(tcInt, QStringLiteral("pass"), kTamanhoSenhaWebFisco, senha);
    // The brackets are part of the searched text, so a short password such as "1" does not also
    // remove that digit from the rest of the message.
    const QString citada = QStringLiteral(" [") + senha + QLatin1Char(']');
    for (qsizetype i = antes; i < Gerador.ListaDeAlertas.size(); ++i)
        Gerador.ListaDeAlertas[i].replace(citada, QString());

    Campo(tcStr, QStringLiteral("prf"), 18, producao ? n.Prestador.prf() : kPrfHomologacaoWebFisco);
    Campo(tcStr, QStringLiteral("usr"), 18,
          producao ? n.Prestador.Cnpj : (optante ? h.CNPJOptante : h.CNPJNaoOptante));
}

void TNFSeW_WebFisco::GerarTomador()
{
    const TNFSe &n = *NFSe;
    const TDadosTomador &t = n.Tomador;
    const TEndereco &e = t.Endereco;
    Campo(tcStr, QStringLiteral("ctr"), 8, n.IdentificacaoRps.Numero);
    Campo(tcStr, QStringLiteral("cnpj"), 18, t.IdentificacaoTomador.CpfCnpj);
    Campo(tcStr, QStringLiteral("cnpjn"), 60, t.RazaoSocial);
    Campo(tcStr, QStringLiteral("ie"), 20, t.IdentificacaoTomador.InscricaoEstadual);
    Campo(tcStr, QStringLiteral("im"), 15, t.IdentificacaoTomador.InscricaoMunicipal);
    Campo(tcStr, QStringLiteral("lgr"), 60, e.Endereco);
    Campo(tcStr, QStringLiteral("num"), 6, e.Numero);
    Campo(tcStr, QStringLiteral("cpl"), 20, e.Complemento);
    Campo(tcStr, QStringLiteral("bai"), 40, e.Bairro);
    Campo(tcStr, QStringLiteral("cid"), 40, e.xMunicipio);
    Campo(tcStr, QStringLiteral("est"), 2, e.UF);
    Campo(tcStr, QStringLiteral("cep"), 8, e.CEP);
    Campo(tcStr, QStringLiteral("fon"), 12, t.Contato.Telefone);
    Campo(tcStr, QStringLiteral("mail"), 50, t.Contato.Email);
    Campo(tcDatVcto, QStringLiteral("dat"), 10, n.DataEmissao);
    // Writes 18 elements that take nothing from the note, grouped by number: f1n, f1d, f1v, then
    // f2n and so on up to f6v.
    for (int i = 1; i <= 6; ++i) {
        const QString f = QStringLiteral("f") + QString::number(i);
        Campo(tcStr, f + QLatin1Char('n'), 15, QString());
        Campo(tcStr, f + QLatin1Char('d'), 10, QString());
        Campo(tcDe2, f + QLatin1Char('v'), 12, moeda(rtl::Currency()));
    }
}

// The numbered slots are split: 1 to 3 of item, aliq and val come first, 4 to 8 only after the
// note's totals. Joining the two runs would change the element order. Of the items only the first
// is read, for val1 and txt.
void TNFSeW_WebFisco::GerarServico()
{
    const TNFSe &n = *NFSe;
    const TDadosServico &s = n.Servico;
    const TValores &v = s.Valores;
    // A note without items has nothing for the first item's slots: they go
    // empty, with the alert of a missing value.
    const TItemServicoCollectionItem *item = s.ItemServico.Count() > 0 ? s.ItemServico.GetItem(0) : nullptr;

    Campo(tcStr, QStringLiteral("item1"), 5, s.ItemListaServico);
    Vazios(tcStr, "item", 2, 3, 5);
    Campo(tcDe2, QStringLiteral("aliq1"), 5, v.Aliquota);
    Vazios(tcDe2, "aliq", 2, 3, 5);
    // Without an item the type changes to text, because the decimal type would need an amount and
    // the slot has to be empty, not zero.
    if (item)
        Campo(tcDe2, QStringLiteral("val1"), 12, moeda(item->ValorUnitario));
    else
        Campo(tcStr, QStringLiteral("val1"), 12, QString());
    Vazios(tcDe2, "val", 2, 3, 12);

    // The incidence city is a number and the provider's city a text, so they are compared as text:
    // 3550308 against "3550308" matches and gives "0000". A code with blanks or an empty one does
    // not match, and the service's own city code goes out.
    const QString proprio = QString::number(s.MunicipioIncidencia);
    Campo(tcStr, QStringLiteral("loc"), 4,
          n.PrestadorServico.Endereco.CodigoMunicipio == proprio ? QStringLiteral("0000")
                                                                 : s.CodigoMunicipio);
    // Only irRetencao gives SIM; every other value of the field goes out as NAO.
    Campo(tcStr, QStringLiteral("ret"), 3,
          v.IssRetido == irRetencao ? QStringLiteral("SIM") : QStringLiteral("NAO"));
    Campo(tcStr, QStringLiteral("txt"), 720, item ? item->Descricao : QString());
    const struct
    {
        const char *tag;
        rtl::Currency valor;
    } valores[] = {
        {"val", v.ValorServicos},     {"valtrib", v.ValorServicos},        {"iss", v.ValorIss},
        {"issret", v.ValorIssRetido}, {"desci", v.DescontoIncondicionado}, {"desco", v.DescontoCondicionado}};
    for (const auto &c : valores)
        Campo(tcDe2, QString::fromLatin1(c.tag), 12, moeda(c.valor));
    for (const char *tag : {"binss", "birrf", "bcsll", "bpis", "bcofins"})
        Campo(tcDe2, QString::fromLatin1(tag), 12, moeda(rtl::Currency()));
    for (const char *tag : {"ainss", "airrf", "acsll", "apis", "acofins"})
        Campo(tcDe2, QString::fromLatin1(tag), 6, moeda(rtl::Currency()));
    // Last of three runs over the same five names, after the b and a runs, which are zero
    // throughout. Here inss, pis and cofins take their amounts from the note.
    const struct
    {
        const char *tag;
        rtl::Currency valor;
    } impostos[] = {{"inss", v.ValorInss},
                    {"irrf", rtl::Currency()},
                    {"csll", rtl::Currency()},
                    {"pis", v.ValorPis},
                    {"cofins", v.ValorCofins}};
    for (const auto &c : impostos)
        Campo(tcDe2, QString::fromLatin1(c.tag), 12, moeda(c.valor));

    Vazios(tcStr, "item", 4, 8, 5);
    Vazios(tcDe2, "aliq", 4, 8, 5);
    Vazios(tcDe2, "val", 4, 8, 12);
    // The second set of slots is not split: each name runs from 1 to 8 in one go. Slot 1 repeats
    // the code and rate of item1 and aliq1, but valser1 takes the service total where val1 takes
    // the first item's unit value.
    Campo(tcStr, QStringLiteral("iteser1"), 5, s.ItemListaServico);
    Vazios(tcStr, "iteser", 2, 8, 5);
    Campo(tcDe2, QStringLiteral("alqser1"), 5, v.Aliquota);
    Vazios(tcDe2, "alqser", 2, 8, 5);
    Campo(tcDe2, QStringLiteral("valser1"), 12, moeda(v.ValorServicos));
    Vazios(tcDe2, "valser", 2, 8, 12);
}

void TNFSeW_WebFisco::GerarSimples()
{
    const TNFSe &n = *NFSe;
    const bool optante = n.OptanteSimplesNacional == snSim;
    Campo(tcStr, QStringLiteral("paisest"), 60, QString());
    Campo(tcDe2, QStringLiteral("sssrecbr"), 12, moeda(optante ? n.Prestador.sssrecbr() : rtl::Currency()));
    Campo(tcStr, QStringLiteral("ssanexo"), 15, QString());
    // A non-optant's start date is a single blank, which the writer trims.
    // An optant without a start date has the zero date's.
    const QDateTime inicio = n.Prestador.ssdtini();
    // The result fits the ten characters allowed: 1 January 2015 gives "01/01/2015", and an optant
    // without a date gives "30/12/1899".
    Campo(tcStr, QStringLiteral("ssdtini"), 10,
          optante ? (inicio.isValid() ? inicio.date() : QDate(1899, 12, 30)).toString(QStringLiteral("dd/MM/yyyy"))
                  : QStringLiteral(" "));
    Campo(tcStr, QStringLiteral("percded"), 6, QString());
    // The number is the outer loop, so the order is itemsac1, itemsaq1, itemsav1, itemsac2 and so
    // on, 15 empty elements in all.
    for (int i = 1; i <= 5; ++i)
        for (const char *sufixo : {"ac", "aq", "av"})
            Campo(tcStr, QStringLiteral("items") + QLatin1String(sufixo) + QString::number(i), 60, QString());
}
