/*
 * Writes a cancellation as XML, either the short request for the device or the full document, from
 * one set of group methods. GerarXml stores which of the two is wanted and calls the methods in
 * document order; each appends to Gerador.ArquivoFormatoXML and asks Completo() which fields
 * belong. A name passed to wGrupo opens a group and the same name with a slash closes it, so the
 * calls must stay paired. The request keeps the groups emit, dest and total even where nothing is
 * written inside them.
 */
#include "dfecfecancw.h"

#include "dfecfecanc.h"
#include "dfecfewcomum.h"
#include "dfeprocdocumento.h"
#include "dfesignature.h"
#include "dfeutil.h"
#include "radudfeutil.h"

namespace dfeCFeCancW {

using namespace dfeCFeCanc;

namespace {

const QString kDeclaracaoCFeCanc = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

// The key as the layout's 47 characters want it: "CFe" and the 44 digits.
QString chaveComPrefixoCFeCanc(const QString &chave)
{
    // Taking the digits first lets the key come with or without its prefix: "3518" and "CFe3518"
    // both give "CFe3518". A key without digits is returned unchanged, so an empty one stays
    // empty.
    const QString digitos = dfeutil::SomenteDigitos(chave);
    return digitos.isEmpty() ? chave : QStringLiteral("CFe") + digitos;
}

} // namespace

TCFeCancW::TCFeCancW(TCFeCanc &ACFeCanc) : CFeCanc(ACFeCanc) {}

bool TCFeCancW::GerarXml(bool SomenteDadosVenda)
{
    // Stored before any group is written, since the group methods choose their fields through
    // Completo().
    m_somenteDadosVenda = SomenteDadosVenda;
    Gerador.LayoutArquivoTXT.clear();
    // Assigned, not appended: this drops the text of an earlier run and puts the declaration ahead
    // of the groups that follow.
    Gerador.ArquivoFormatoXML = kDeclaracaoCFeCanc;
    if (Gerador.Opcoes.IdentarXML)
        Gerador.ArquivoFormatoXML += QStringLiteral("\r\n");
    Gerador.ArquivoFormatoTXT.clear();

    Gerador.wGrupo(QStringLiteral("CFeCanc"));
    // Opens infCFe and leaves it open, because the groups from ide to infAdic are its children; it
    // is closed after GerarInfAdic.
    GerarInfCFe();
    GerarIde();
    GerarEmit();
    GerarDest();
    GerarTotal();
    GerarInfAdic();
    Gerador.wGrupo(QStringLiteral("/infCFe"));
    // The signature comes after infCFe is closed but still inside CFeCanc. The reference is "#CFe"
    // plus the digits of the key and has to match the Id attribute written by GerarInfCFe: a key
    // "3518" gives "#CFe3518" here and "CFe3518" there.
    GerarAssinaturaDoDocumento(Gerador, CFeCanc.signature, Opcoes.GerarTagAssinatura,
                               QStringLiteral("#CFe") + dfeutil::SomenteDigitos(CFeCanc.infCFe.ID));
    Gerador.wGrupo(QStringLiteral("/CFeCanc"));
    // The whole alert list counts, so an alert left from an earlier run also gives false. The XML
    // has been produced either way.
    return Gerador.ListaDeAlertas.isEmpty();
}

// Builds the opening tag as one text, attributes included, because wGrupo receives the name and
// its attributes together.
void TCFeCancW::GerarInfCFe()
{
    const TInfCFe &inf = CFeCanc.infCFe;
    // Values are escaped: the keys come from outside (the device's answer,
    // a file) and must not break the element.
    const auto atributo = [](const QString &nome, const QString &valor) {
        return nome + QStringLiteral("=\"") + dfeproc::EscaparAtributo(valor) + QLatin1Char('"');
    };
    // A full document keeps the layout's spacing: two blanks between its
    // attributes.
    QString tag = QStringLiteral("infCFe");
    // Each attribute added here brings a blank before and one after, which makes two between
    // neighbours: infCFe versao="..."  Id="..."  chCanc="...". In the request the tag is just
    // infCFe chCanc="...".
    if (Completo()) {
        tag += QLatin1Char(' ') +
               atributo(QStringLiteral("versao"), dfeutil::FormatarDecimal(rtl::Currency(inf.versao), 2)) +
               QLatin1Char(' ');
        tag += QLatin1Char(' ') + atributo(QStringLiteral("Id"), chaveComPrefixoCFeCanc(inf.ID)) +
               QLatin1Char(' ');
    }
    // Unlike the Id, this key is written as the model holds it, with no prefix added.
    tag += QLatin1Char(' ') + atributo(QStringLiteral("chCanc"), inf.chCanc);
    Gerador.wGrupo(tag);

    if (Completo()) {
        // The cancellation's own date and time must come before ide: the reader takes the first
        // pair inside infCFe as the cancellation's, and ide carries the pair of the sale.
        Gerador.wCampo(tcDatCFe, QStringLiteral("A07"), QStringLiteral("dEmi"), 8, 8, 0, inf.dEmi(),
                       QStringLiteral("Data de emissão"));
        Gerador.wCampo(tcHorCFe, QStringLiteral("A08"), QStringLiteral("hEmi"), 6, 6, 0, inf.hEmi(),
                       QStringLiteral("Hora de emissão"));
    }
}

// In the request this group comes down to CNPJ, signAC and numeroCaixa; the other fields describe
// the sale and belong to the full document.
void TCFeCancW::GerarIde()
{
    const Tide &ide = CFeCanc.ide;
    Gerador.wGrupo(QStringLiteral("ide"), QStringLiteral("B01"));
    if (Completo()) {
        Gerador.wCampo(tcInt, QStringLiteral("B02"), QStringLiteral("cUF"), 2, 2, 1, ide.cUF,
                       QStringLiteral("Código IBGE da UF"));
        // The field is already written at this point; a bad code adds an alert and does not stop
        // the document.
        if (!ValidarCodigoUF(ide.cUF))
            Gerador.wAlerta(QStringLiteral("B02"), QStringLiteral("cUF"), QStringLiteral("Código IBGE da UF"),
                            cfew::kConteudoInvalidoCFe);
        // Sent as text so that the zeros on the left survive: 1234 becomes "001234".
        Gerador.wCampo(tcStr, QStringLiteral("B03"), QStringLiteral("cNF"), 6, 6, 1,
                       QString::number(ide.cNF).rightJustified(6, QLatin1Char('0')),
                       QStringLiteral("Código numérico"));
        Gerador.wCampo(tcInt, QStringLiteral("B04"), QStringLiteral("mod"), 2, 2, 1, ide.mod,
                       QStringLiteral("Modelo do documento fiscal"));
        Gerador.wCampo(tcInt, QStringLiteral("B05"), QStringLiteral("nserieSAT"), 9, 9, 1, ide.nserieSAT,
                       QStringLiteral("Número de série do SAT"));
        Gerador.wCampo(tcInt, QStringLiteral("B06"), QStringLiteral("nCFe"), 6, 6, 1, ide.nCFe,
                       QStringLiteral("Número do cupom fiscal eletrônico"));
        Gerador.wCampo(tcDatCFe, QStringLiteral("B07"), QStringLiteral("dEmi"), 8, 8, 1, ide.dEmi(),
                       QStringLiteral("Data de emissão"));
        Gerador.wCampo(tcHorCFe, QStringLiteral("B08"), QStringLiteral("hEmi"), 6, 6, 0, ide.hEmi(),
                       QStringLiteral("Hora de emissão"));
        Gerador.wCampo(tcInt, QStringLiteral("B09"), QStringLiteral("cDV"), 1, 1, 1, ide.cDV,
                       QStringLiteral("Dígito verificador"));
    }
    Gerador.wCampoCNPJCPF(QStringLiteral("B10"), QStringLiteral("B10"), ide.CNPJ, true, true);
    Gerador.wCampo(tcStr, QStringLiteral("B11"), QStringLiteral("signAC"), 1, 344, 1, ide.signAC,
                   QStringLiteral("Assinatura do aplicativo comercial"));
    if (Completo())
        Gerador.wCampo(tcStr, QStringLiteral("B12"), QStringLiteral("assinaturaQRCODE"), 344, 344, 1,
                       ide.assinaturaQRCODE, QStringLiteral("Assinatura do QR Code"));
    Gerador.wCampo(tcInt, QStringLiteral("B13"), QStringLiteral("numeroCaixa"), 3, 3, 1, ide.numeroCaixa,
                   QStringLiteral("Número do caixa"));
    Gerador.wGrupo(QStringLiteral("/ide"));
}

void TCFeCancW::GerarEmit()
{
    const TEmit &e = CFeCanc.Emit;
    Gerador.wGrupo(QStringLiteral("emit"), QStringLiteral("C01"));
    if (Completo()) {
        Gerador.wCampoCNPJCPF(QStringLiteral("C02"), QStringLiteral("C02"), e.CNPJ, true, true);
        Gerador.wCampo(tcStr, QStringLiteral("C03"), QStringLiteral("xNome"), 1, 60, 1, e.xNome,
                       QStringLiteral("Razão social do emitente"));
        Gerador.wCampo(tcStr, QStringLiteral("C04"), QStringLiteral("xFant"), 1, 60, 0, e.xFant,
                       QStringLiteral("Nome fantasia do emitente"));
        cfew::GerarEnderEmitCFe(Gerador, e.enderEmit, Opcoes.AjustarTagNro, 1);
        Gerador.wCampo(tcStrOrig, QStringLiteral("C12"), QStringLiteral("IE"), 2, 14, 1,
                       cfew::InscricaoEstadualCFe(e.IE), QStringLiteral("Inscrição estadual do emitente"),
                       false);
        Gerador.wCampo(tcStr, QStringLiteral("C13"), QStringLiteral("IM"), 1, 15, 0, e.IM,
                       QStringLiteral("Inscrição municipal do emitente"));
    }
    Gerador.wGrupo(QStringLiteral("/emit"));
}

void TCFeCancW::GerarDest()
{
    Gerador.wGrupo(QStringLiteral("dest"), QStringLiteral("E01"));
    // From layout 0.07 the request leaves the consumer to the device, which
    // takes it from the CF-e cancelled.
    if (CFeCanc.infCFe.versao < 0.07 || Completo())
        Gerador.wCampoCNPJCPF(QStringLiteral("E02"), QStringLiteral("E03"), CFeCanc.dest.CNPJCPF, false,
                              true);
    Gerador.wGrupo(QStringLiteral("/dest"));
}

void TCFeCancW::GerarTotal()
{
    Gerador.wGrupo(QStringLiteral("total"), QStringLiteral("W01"));
    if (Completo())
        Gerador.wCampo(tcDe2, QStringLiteral("W11"), QStringLiteral("vCFe"), 1, 15, 1,
                       cfew::moeda(CFeCanc.total.vCFe), QStringLiteral("Valor total do CF-e"));
    Gerador.wGrupo(QStringLiteral("/total"));
}

void TCFeCancW::GerarInfAdic()
{
    const TobsFiscoCollection &lista = CFeCanc.infAdic.obsFisco;
    // Without observations the group is left out altogether, unlike emit, dest and total, which
    // are written even when empty.
    if (lista.Count() == 0)
        return;
    Gerador.wGrupo(QStringLiteral("infAdic"), QStringLiteral("Z01"));
    // The observations stay inside infAdic in every layout; only their ID
    // changes at 0.08.
    if (Completo())
        cfew::GerarObsFiscoCFe(Gerador, lista, QStringLiteral("Z03"),
                               CFeCanc.infCFe.versao >= 0.08 ? QStringLiteral("ZA02") : QStringLiteral("Z04"),
                               QStringLiteral("Z05"));
    Gerador.wGrupo(QStringLiteral("/infAdic"));
}

} // namespace dfeCFeCancW
