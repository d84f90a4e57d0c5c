// The modal groups of the manifest writer, one method per modal, each
// called from infModal with the modal's group open around its content.
#include "mdfeinfpagw.h"
#include "mdfemdfew.h"
#include "mdfemdfewcomum.h"
#include "mdfemodelo.h"
#include "radudfeutil.h"

namespace mdfe {

namespace {

// Fills infModal from the rodo, aereo, aquav or ferrov part of the model, appending to the
// writer's Gerador in the order the XML needs. The road method hands its work to local functions
// that receive the generator and one piece of the model, and so depend on no other state of the
// writer. The other three write their fields themselves. The layout version changes which fields
// appear and, for the road, where they stand. The rail method also reads infMDFe.versao, which
// must be set before it runs. A list over its limit is written whole and followed by an alert.
const QString kDescRNTRC = QStringLiteral("Registro Nacional de Transportadores Rodoviários de Carga");
const QString kDescCIOT = QStringLiteral("Código Identificador da Operação de Transporte");
// Shared by the contractor, the vehicle owner and the driver, whose xNome fields have the same
// bounds of 2 to 60 characters.
const QString kDescNome = QStringLiteral("Razão social ou Nome");
const QString kDescCodUF = QStringLiteral("Código IBGE da UF");
const QString kDescSiglaUF = QStringLiteral("Sigla da UF");

// A state abbreviation the table does not know is "Conteúdo inválido";
// checked only when given unless the field is obligatory.
void conferirUF(TGerador &g, const QString &ID, const QString &UF, bool obrigatorio)
{
    // The field itself is written by the caller. This adds just the alert, so the caller must pass
    // the ID and the obligation it used for the field, or the alert would point to another one.
    if ((obrigatorio || !UF.isEmpty()) && !ValidarUF(UF))
        g.wAlerta(ID, QStringLiteral("UF"), kDescSiglaUF, mdfew::kInvalido);
}

// ---- rodo ----------------------------------------------------------------------

void gerarInfCIOT(TGerador &g, const TinfCIOTCollection &lista)
{
    for (const TinfCIOTCollectionItem &c : lista) {
        g.wGrupo(QStringLiteral("infCIOT"), QStringLiteral("#04"));
        // The code is optional with exactly 12 characters, while the document of its responsible
        // party follows in the same group under one of two IDs.
        g.wCampo(tcStr, QStringLiteral("#05"), QStringLiteral("CIOT"), 12, 12, 0, c.CIOT, kDescCIOT);
        g.wCampoCNPJCPF(QStringLiteral("#06"), QStringLiteral("#07"), c.CNPJCPF, true, true);
        g.wGrupo(QStringLiteral("/infCIOT"));
    }
    // The free function is used because these local functions have no writer object, and
    // AlertarOcorrencias is a protected member of it.
    if (lista.Count() > 990)
        mdfew::alertarOcorrencias(g, QStringLiteral("#04"), QStringLiteral("infCIOT"), QString(), 990);
}

const QString kDescCNPJForn = QStringLiteral("CNPJ da empresa fornecedora do Vale-Pedágio");
const QString kDescCNPJPg = QStringLiteral("CNPJ do responsável pelo pagamento do Vale-Pedágio");
const QString kDescNCompra = QStringLiteral("Número do comprovante de compra");

// Toll vouchers: layout 3.00 adds the value, the voucher type, the payer as
// CPFPg when it is no CNPJ and the vehicle category.
void gerarValePed(TGerador &g, const TvalePed &vale, bool v3)
{
    // The vouchers decide for the whole group. A vehicle category without any voucher is not
    // written, because its field stands inside valePed.
    if (vale.disp.Count() == 0)
        return;
    g.wGrupo(QStringLiteral("valePed"), QStringLiteral("#23"));
    for (const TdispCollectionItem &d : vale.disp) {
        g.wGrupo(QStringLiteral("disp"), QStringLiteral("#24"));
        g.wCampo(tcStr, QStringLiteral("#25"), QStringLiteral("CNPJForn"), 14, 14, 1, d.CNPJForn,
                 kDescCNPJForn);
        // Layout 1.00 has the CNPJPg field alone. In 3.00 the length of the text as held decides:
        // 14 characters go to CNPJPg, anything else to CPFPg, so the model must hold the number
        // without punctuation. An empty payer also goes to CPFPg, as an optional field.
        if (!v3 || d.CNPJPg.size() == 14)
            g.wCampo(tcStr, QStringLiteral("#26"), QStringLiteral("CNPJPg"), 14, 14, 0, d.CNPJPg,
                     kDescCNPJPg);
        else
            g.wCampo(tcStr, QStringLiteral("#26"), QStringLiteral("CPFPg"), 11, 11, 0, d.CNPJPg, kDescCNPJPg);
        g.wCampo(tcStr, QStringLiteral("#27"), QStringLiteral("nCompra"), 1, 20, 0, d.nCompra, kDescNCompra);
        if (v3) {
            g.wCampo(tcDe2, QStringLiteral("#20"), QStringLiteral("vValePed"), 1, 15, 1, d.vValePed,
                     QStringLiteral("Valor do Vale-Pedagio"));
            g.wCampo(tcStr, QStringLiteral("#"), QStringLiteral("tpValePed"), 1, 2, 0,
                     TpValePedToStr(d.tpValePed), QStringLiteral("Tipo de Vale Pedágio"));
        }
        g.wGrupo(QStringLiteral("/disp"));
    }
    if (vale.disp.Count() > 990)
        mdfew::alertarOcorrencias(g, QStringLiteral("#24"), QStringLiteral("disp"), QString(), 990);
    // The category belongs to the set of vouchers and not to one of them, so it is written once,
    // after the last disp has been closed.
    if (v3)
        g.wCampo(tcStr, QStringLiteral("#"), QStringLiteral("categCombVeic"), 1, 2, 0,
                 CategCombVeicToStr(vale.categCombVeic), QStringLiteral("Categoria de Combinação Veicular"));
    g.wGrupo(QStringLiteral("/valePed"));
}

void gerarInfContratante(TGerador &g, const TinfContratanteCollection &lista)
{
    for (const TinfContratanteCollectionItem &c : lista) {
        g.wGrupo(QStringLiteral("infContratante"), QStringLiteral("#15"));
        g.wCampo(tcStr, QStringLiteral("#"), QStringLiteral("xNome"), 2, 60, 0, c.xNome, kDescNome);
        // The foreign identification takes precedence: when an item holds both, its CNPJCPF is not
        // written and no alert says so. With neither, the CNPJ or CPF call is the one made.
        if (!c.idEstrangeiro.isEmpty())
            g.wCampo(tcStr, QStringLiteral("#"), QStringLiteral("idEstrangeiro"), 2, 20, 0, c.idEstrangeiro,
                     QStringLiteral("***"));
        else
            g.wCampoCNPJCPF(QStringLiteral("#16"), QStringLiteral("#17"), c.CNPJCPF, true, true);
        const TinfContrato &k = c.infContrato;
        // The contract needs both its number and a value other than zero. A number with value 0
        // leaves the group out without an alert.
        if (!k.NroContrato.isEmpty() && k.vContratoGlobal != 0) {
            g.wGrupo(QStringLiteral("infContrato"), QStringLiteral("#22"));
            g.wCampo(tcStr, QStringLiteral("#23"), QStringLiteral("NroContrato"), 1, 20, 1, k.NroContrato,
                     QStringLiteral("Numero do Contrato do Transportador"));
            g.wCampo(tcDe2, QStringLiteral("#24"), QStringLiteral("vContratoGlobal"), 1, 15, 1,
                     k.vContratoGlobal, QStringLiteral("Valor Global do Contrato"));
            g.wGrupo(QStringLiteral("/infContrato"));
        }
        g.wGrupo(QStringLiteral("/infContratante"));
    }
    if (lista.Count() > 990)
        mdfew::alertarOcorrencias(g, QStringLiteral("#15"), QStringLiteral("infContratante"), QString(), 990);
}

// Regulatory group of layout 3.00, left out when none of its parts has data.
void gerarInfANTT(TGerador &g, const TinfANTT &antt)
{
    // The condition has to name each part written below. A new part missing from it would be lost
    // whenever it is the only one filled in. The vehicle category does not count, since it is not
    // written without vouchers.
    if (antt.RNTRC.isEmpty() && antt.infCIOT.Count() == 0 && antt.valePed.disp.Count() == 0 &&
        antt.infContratante.Count() == 0 && antt.infPag.Count() == 0)
        return;
    g.wGrupo(QStringLiteral("infANTT"), QStringLiteral("#02"));
    g.wCampo(tcStr, QStringLiteral("#02"), QStringLiteral("RNTRC"), 8, 8, 0, mdfew::digitos(antt.RNTRC),
             kDescRNTRC);
    gerarInfCIOT(g, antt.infCIOT);
    // The flag is fixed at true because this group belongs to layout 3.00. GerarRodo makes the
    // call for layout 1.00 itself, after the vehicles.
    gerarValePed(g, antt.valePed, true);
    gerarInfContratante(g, antt.infContratante);
    // The payments are written by a function shared through mdfeinfpagw.h, with dipManifesto
    // passed for each of them. Their number is checked here, after the loop.
    for (const TinfPagCollectionItem &p : antt.infPag)
        GerarInfPag(g, p, dipManifesto);
    if (antt.infPag.Count() > 990)
        mdfew::alertarOcorrencias(g, QStringLiteral("#"), QStringLiteral("infPag"), QString(), 990);
    g.wGrupo(QStringLiteral("/infANTT"));
}

// The IDs of the owner's group and fields: traction vehicle "#32" and "#11"
// to "#17", trailer "#30" and "#31" to "#37".
void gerarProp(TGerador &g, const Tprop &p, const QString &IDGrupo, int primeiroID)
{
    // The document, the RNTRC or the name is enough to open the group, and then all its fields are
    // sent. A state registration or a UF alone does not open it.
    if (p.CNPJCPF.isEmpty() && p.RNTRC.isEmpty() && p.xNome.isEmpty())
        return;
    // Turns an offset into an ID: with primeiroID 11, id(0) is "#11" and id(6) is "#17"; with 31
    // they are "#31" and "#37". The ID of the group is passed apart because it lies outside this
    // sequence.
    const auto id = [primeiroID](int n) { return QLatin1Char('#') + QString::number(primeiroID + n); };
    g.wGrupo(QStringLiteral("prop"), IDGrupo);
    g.wCampoCNPJCPF(id(0), id(1), p.CNPJCPF, true, true);
    g.wCampo(tcStr, id(2), QStringLiteral("RNTRC"), 8, 8, 1, mdfew::digitos(p.RNTRC), kDescRNTRC);
    g.wCampo(tcStr, id(3), QStringLiteral("xNome"), 2, 60, 1, p.xNome, kDescNome);
    const QString descIE = QStringLiteral("Inscrição Estadual");
    // A registration such as 12.345.678-9 is sent as 123456789. ISENTO must bypass the digit
    // filter, which would leave nothing of it, and an empty value takes the same path with a
    // minimum length of 0. The comparison is case sensitive, so the model must hold the word in
    // capitals.
    if (!p.IE.isEmpty() && p.IE != QLatin1String("ISENTO"))
        g.wCampo(tcStr, id(4), QStringLiteral("IE"), 2, 14, 1, mdfew::digitos(p.IE), descIE);
    else
        g.wCampo(tcStr, id(4), QStringLiteral("IE"), 0, 14, 1, p.IE, descIE);
    g.wCampo(tcStr, id(5), QStringLiteral("UF"), 2, 2, 1, p.UF, kDescCodUF);
    // The owner's UF is obligatory, so even an empty one is looked up in the table. The UF of the
    // vehicles is looked up just when given.
    conferirUF(g, id(5), p.UF, true);
    g.wCampo(tcStr, id(6), QStringLiteral("tpProp"), 1, 1, 1, TpPropToStr(p.tpProp),
             QStringLiteral("Tipo de Proprietário"));
    g.wGrupo(QStringLiteral("/prop"));
}

// The fields a traction vehicle and a trailer share, from cInt to capM3.
struct IDsVeiculo
{
    // Filled by position from string literals, so the order of the members is the order in which
    // the callers list their IDs. The literals outlive the temporary struct that holds them.
    const char *cInt, *placa, *RENAVAM, *tara, *capKG, *capM3;
};

// A template because the traction vehicle and the trailer are separate types. All it needs is that
// both have members with these six names, and a renamed member shows up as a compile error.
template <class Veiculo>
void gerarIdentificacaoVeiculo(TGerador &g, const Veiculo &v, const IDsVeiculo &ids, int ocorrenciasCapKG)
{
    g.wCampo(tcStr, QLatin1String(ids.cInt), QStringLiteral("cInt"), 1, 10, 0, v.cInt,
             QStringLiteral("Código interno do veículo"));
    g.wCampo(tcStr, QLatin1String(ids.placa), QStringLiteral("placa"), 1, 7, 1, v.placa,
             QStringLiteral("Placa do Veículo"));
    g.wCampo(tcStr, QLatin1String(ids.RENAVAM), QStringLiteral("RENAVAM"), 9, 11, 0, v.RENAVAM,
             QStringLiteral("RENAVAM"));
    g.wCampo(tcInt, QLatin1String(ids.tara), QStringLiteral("tara"), 1, 6, 1, v.tara,
             QStringLiteral("Tara em KG"));
    // The load capacity is the one field here whose obligation differs: a trailer passes 1 and a
    // traction vehicle passes 0.
    g.wCampo(tcInt, QLatin1String(ids.capKG), QStringLiteral("capKG"), 1, 6, ocorrenciasCapKG, v.capKG,
             QStringLiteral("Capacidade em KG"));
    g.wCampo(tcInt, QLatin1String(ids.capM3), QStringLiteral("capM3"), 1, 3, 0, v.capM3,
             QStringLiteral("Capacidade em m3"));
}

const QString kDescTpCar = QStringLiteral("Tipo de Carroceria");

// Writes the single traction vehicle in the order identification, owner, drivers, wheel type, body
// type and UF. The group is opened unconditionally, so a vehicle left blank still has its
// obligatory fields sent to the generator.
void gerarVeicTracao(TGerador &g, const TveicTracao &v)
{
    g.wGrupo(QStringLiteral("veicTracao"), QStringLiteral("#04"));
    gerarIdentificacaoVeiculo(g, v, {"#05", "#06", "#06a", "#07", "#08", "#09"}, 0);
    // The owner is optional and gerarProp decides whether it appears, so no test is needed here.
    // The 11 makes its fields run up to "#17", just before the driver group "#18".
    gerarProp(g, v.prop, QStringLiteral("#32"), 11);
    // The CPF is passed as held, without the digit filter used for the RNTRC, and the field asks
    // for 11 characters. The model must therefore hold it without punctuation.
    for (const TcondutorCollectionItem &c : v.condutor) {
        g.wGrupo(QStringLiteral("condutor"), QStringLiteral("#18"));
        g.wCampo(tcStr, QStringLiteral("#19"), QStringLiteral("xNome"), 2, 60, 1, c.xNome, kDescNome);
        g.wCampo(tcStr, QStringLiteral("#20"), QStringLiteral("CPF"), 11, 11, 1, c.CPF,
                 QStringLiteral("CPF"));
        g.wGrupo(QStringLiteral("/condutor"));
    }
    // Ten drivers bring no alert. An eleventh is written like the others and one alert follows the
    // list.
    if (v.condutor.Count() > 10)
        mdfew::alertarOcorrencias(g, QStringLiteral("#18"), QStringLiteral("condutor"), QString(), 10);
    g.wCampo(tcStr, QStringLiteral("#21"), QStringLiteral("tpRod"), 2, 2, 1, TpRodToStr(v.tpRod),
             QStringLiteral("Tipo de Rodado"));
    g.wCampo(tcStr, QStringLiteral("#22"), QStringLiteral("tpCar"), 2, 2, 1, TpCarToStr(v.tpCar), kDescTpCar);
    g.wCampo(tcStr, QStringLiteral("#23"), QStringLiteral("UF"), 2, 2, 0, v.UF, kDescCodUF);
    // The value false matches the occurrence 0 of the field above: a vehicle without a UF is
    // accepted in silence, while an unknown abbreviation brings an alert.
    conferirUF(g, QStringLiteral("#23"), v.UF, false);
    g.wGrupo(QStringLiteral("/veicTracao"));
}

void gerarVeicReboque(TGerador &g, const TveicReboqueCollection &lista)
{
    // A trailer shares the identification and the owner with the traction vehicle but has no
    // drivers and no wheel type. The vehicles are written in the order of the list.
    for (const TveicReboqueCollectionItem &v : lista) {
        g.wGrupo(QStringLiteral("veicReboque"), QStringLiteral("#24"));
        gerarIdentificacaoVeiculo(g, v, {"#25", "#26", "#26a", "#27", "#28", "#29"}, 1);
        gerarProp(g, v.prop, QStringLiteral("#30"), 31);
        g.wCampo(tcStr, QStringLiteral("#38"), QStringLiteral("tpCar"), 2, 2, 1, TpCarToStr(v.tpCar),
                 kDescTpCar);
        g.wCampo(tcStr, QStringLiteral("#39"), QStringLiteral("UF"), 2, 2, 0, v.UF, kDescCodUF);
        conferirUF(g, QStringLiteral("#39"), v.UF, false);
        g.wGrupo(QStringLiteral("/veicReboque"));
    }
    // Three is the highest number accepted without an alert. A fourth trailer still appears in the
    // XML.
    if (lista.Count() > 3)
        mdfew::alertarOcorrencias(g, QStringLiteral("#15"), QStringLiteral("veicReboque"), QString(), 3);
}

} // namespace

// The layouts take their data from different model fields: 3.00 reads RNTRC, CIOT and toll
// vouchers from infANTT, and 1.00 reads them from rodo itself. Data filled in for the other layout
// is ignored without an alert, so the model must be filled to match VersaoDF.
void TMDFeW::GerarRodo()
{
    const Trodo &r = MDFe.rodo;
    TGerador &g = Gerador;
    const bool v3 = Versao300();
    g.wGrupo(QStringLiteral("rodo"), QStringLiteral("#01"));
    if (v3) {
        gerarInfANTT(g, r.infANTT);
    } else {
        g.wCampo(tcStr, QStringLiteral("#02"), QStringLiteral("RNTRC"), 8, 8, 0, mdfew::digitos(r.RNTRC),
                 kDescRNTRC);
        g.wCampo(tcStr, QStringLiteral("#03"), QStringLiteral("CIOT"), 12, 12, 0, r.CIOT, kDescCIOT);
    }
    gerarVeicTracao(g, r.veicTracao);
    gerarVeicReboque(g, r.veicReboque);
    // In layout 1.00 the toll vouchers follow the trailers, while in 3.00 they were written within
    // infANTT, ahead of the vehicles. The two calls exclude each other, so valePed cannot appear
    // twice.
    if (!v3)
        gerarValePed(g, r.valePed, false);
    g.wCampo(tcStr, QStringLiteral("#45"), QStringLiteral("codAgPorto"), 1, 16, 0, r.codAgPorto,
             QStringLiteral("Código de Agendamento no Porto"));
    // The seals of the road vehicle belong to layout 3.00 and come last in rodo. For 1.00 the list
    // is skipped, including its count alert.
    if (v3) {
        mdfew::escreverGrupos(g, r.lacRodo, {QStringLiteral("lacRodo"), QStringLiteral("#57"), 990},
                              [&](const TlacresCollectionItem &l) {
                                  g.wCampo(tcStr, QStringLiteral("#58"), QStringLiteral("nLacre"), 1, 20, 1,
                                           l.nLacre, QStringLiteral("Número dos Lacres"));
                              });
    }
    g.wGrupo(QStringLiteral("/rodo"));
}

// The one modal method that makes the same calls for both layouts. It has no lists, so the alerts
// it can cause come from the field calls themselves.
void TMDFeW::GerarAereo()
{
    const Taereo &a = MDFe.aereo;
    TGerador &g = Gerador;
    g.wGrupo(QStringLiteral("aereo"), QStringLiteral("#01"));
    g.wCampo(tcStr, QStringLiteral("#02"), QStringLiteral("nac"), 1, 4, 1, a.nac,
             QStringLiteral("Marca da Nacionalidade da Aeronave"));
    g.wCampo(tcStr, QStringLiteral("#03"), QStringLiteral("matr"), 1, 6, 1, a.matr,
             QStringLiteral("Marca da Matricula da Aeronave"));
    g.wCampo(tcStr, QStringLiteral("#04"), QStringLiteral("nVoo"), 5, 9, 1, a.nVoo,
             QStringLiteral("Número do Vôo"));
    g.wCampo(tcStr, QStringLiteral("#05"), QStringLiteral("cAerEmb"), 3, 4, 1, a.cAerEmb,
             QStringLiteral("Aeródromo de Embarque"));
    g.wCampo(tcStr, QStringLiteral("#06"), QStringLiteral("cAerDes"), 3, 4, 1, a.cAerDes,
             QStringLiteral("Aeródromo de Destino"));
    // The flight date is the only optional field of the group, with an occurrence of 0. The others
    // are obligatory.
    g.wCampo(tcDat, QStringLiteral("#07"), QStringLiteral("dVoo"), 10, 10, 0, a.dVoo,
             QStringLiteral("Data do Vôo"));
    g.wGrupo(QStringLiteral("/aereo"));
}

void TMDFeW::GerarAquav()
{
    const Taquav &a = MDFe.aquav;
    TGerador &g = Gerador;
    const bool v3 = Versao300();
    g.wGrupo(QStringLiteral("aquav"), QStringLiteral("#01"));
    // The second field of the group changes with the layout: 3.00 identifies the ship by its irin
    // and 1.00 identifies the shipping agency by its CNPJ. Both are obligatory in their layout,
    // and the value for the other one is not reported.
    if (v3)
        g.wCampo(tcStr, QStringLiteral("#03"), QStringLiteral("irin"), 1, 10, 1, a.irin,
                 QStringLiteral("Irin do navio sempre deverá ser informado"));
    else
        g.wCampo(tcStr, QStringLiteral("#02"), QStringLiteral("CNPJAgeNav"), 14, 14, 1, a.CNPJAgeNav,
                 QStringLiteral("CNPJ da Agência de Navegação"));
    g.wCampo(tcStr, QStringLiteral("#04"), QStringLiteral("tpEmb"), 2, 2, 1, a.tpEmb,
             QStringLiteral("Tipo de Embarcação"));
    g.wCampo(tcStr, QStringLiteral("#05"), QStringLiteral("cEmbar"), 1, 10, 1, a.cEmbar,
             QStringLiteral("Código da Embarcação"));
    g.wCampo(tcStr, QStringLiteral("#06"), QStringLiteral("xEmbar"), 1, 60, 1, a.xEmbar,
             QStringLiteral("Nome da Embarcação"));
    g.wCampo(tcStr, QStringLiteral("#07"), QStringLiteral("nViag"), 1, 10, 1, a.nViag,
             QStringLiteral("Número da Viagem"));
    g.wCampo(tcStr, QStringLiteral("#08"), QStringLiteral("cPrtEmb"), 1, 5, 1, a.cPrtEmb,
             QStringLiteral("Código do Porto de Embarque"));
    g.wCampo(tcStr, QStringLiteral("#09"), QStringLiteral("cPrtDest"), 1, 5, 1, a.cPrtDest,
             QStringLiteral("Código do Porto de Destino"));
    // These two optional fields belong to layout 3.00 and have to stand between the ports and the
    // terminals, so they cannot be joined with the block for 3.00 at the end.
    if (v3) {
        g.wCampo(tcStr, QStringLiteral("#10"), QStringLiteral("prtTrans"), 1, 60, 0, a.prtTrans,
                 QStringLiteral("Porto de Transbordo"));
        g.wCampo(tcStr, QStringLiteral("#11"), QStringLiteral("tpNav"), 1, 1, 0, TpNavToStr(a.tpNav),
                 QStringLiteral("Tipo de Navegação"));
    }

    // Code and name share the ID "#13", so the tag is what tells them apart. Up to five loading
    // terminals are accepted without an alert, and the unloading terminals below have a separate
    // count.
    mdfew::escreverGrupos(g, a.infTermCarreg, {QStringLiteral("infTermCarreg"), QStringLiteral("#12"), 5},
                          [&](const TinfTermCarregCollectionItem &t) {
                              g.wCampo(tcStr, QStringLiteral("#13"), QStringLiteral("cTermCarreg"), 1, 8, 1,
                                       t.cTermCarreg, QStringLiteral("Código do Terminal de Carregamento"));
                              g.wCampo(tcStr, QStringLiteral("#13"), QStringLiteral("xTermCarreg"), 1, 60, 1,
                                       t.xTermCarreg, QStringLiteral("Nome do Terminal de Carregamento"));
                          });

    mdfew::escreverGrupos(
        g, a.infTermDescarreg, {QStringLiteral("infTermDescarreg"), QStringLiteral("#14"), 5},
        [&](const TinfTermDescarregCollectionItem &t) {
            g.wCampo(tcStr, QStringLiteral("#15"), QStringLiteral("cTermDescarreg"), 1, 8, 1,
                     t.cTermDescarreg, QStringLiteral("Código do Terminal de Descarregamento"));
            g.wCampo(tcStr, QStringLiteral("#15"), QStringLiteral("xTermDescarreg"), 1, 60, 1,
                     t.xTermDescarreg, QStringLiteral("Nome do Terminal de Descarregamento"));
        });

    mdfew::escreverGrupos(g, a.infEmbComb, {QStringLiteral("infEmbComb"), QStringLiteral("#16"), 30},
                          [&](const TinfEmbCombCollectionItem &e) {
                              g.wCampo(tcStr, QStringLiteral("#17"), QStringLiteral("cEmbComb"), 1, 10, 1,
                                       e.cEmbComb, QStringLiteral("Código da Embarcação do comboio"));
                              // The barge name exists in layout 3.00 only. The lambda reads v3 by
                              // reference, which is sound because escreverGrupos calls it before
                              // this method goes on.
                              if (v3)
                                  g.wCampo(tcStr, QStringLiteral("#18"), QStringLiteral("xBalsa"), 1, 60, 1,
                                           e.xBalsa, QStringLiteral("Identificador da Balsa"));
                          });

    // The fourth value replaces the group's ID in the count alert: with 1000 empty cargo units
    // each group is opened with "#019" and the alert quotes "#19".
    mdfew::escreverGrupos(
        g, a.infUnidCargaVazia,
        {QStringLiteral("infUnidCargaVazia"), QStringLiteral("#019"), 999, QStringLiteral("#19")},
        [&](const TinfUnidCargaVaziaCollectionItem &u) {
            g.wCampo(tcStr, QStringLiteral("#020"), QStringLiteral("idUnidCargaVazia"), 1, 20, 1,
                     u.idUnidCargaVazia, QStringLiteral("Identificação da Unidade de Carga"));
            g.wCampo(tcStr, QStringLiteral("#021"), QStringLiteral("tpUnidCargaVazia"), 1, 1, 1,
                     TpUnidCargaToStr(u.tpUnidCargaVazia), QStringLiteral("Tipo de Unidade de Carga"));
        });

    // Empty transport units and the MMSI are left out in layout 1.00, with no alert for data held
    // in them. Empty cargo units, just above, are written in both layouts.
    if (v3) {
        mdfew::escreverGrupos(
            g, a.infUnidTranspVazia,
            {QStringLiteral("infUnidTranspVazia"), QStringLiteral("#022"), 999, QStringLiteral("#22")},
            [&](const TinfUnidTranspVaziaCollectionItem &u) {
                g.wCampo(tcStr, QStringLiteral("#023"), QStringLiteral("idUnidTranspVazia"), 1, 20, 1,
                         u.idUnidTranspVazia, QStringLiteral("Identificação da Unidade de Transporte"));
                g.wCampo(tcStr, QStringLiteral("#024"), QStringLiteral("tpUnidTranspVazia"), 1, 1, 1,
                         TpUnidTranspToStr(u.tpUnidTranspVazia),
                         QStringLiteral("Tipo de Unidade de Transporte"));
            });
        // MMSI is a single field of the ship but comes after the last list, so it must not be
        // moved up to the other ship data.
        g.wCampo(tcStr, QStringLiteral("#025"), QStringLiteral("MMSI"), 9, 9, 0, a.MMSI,
                 QStringLiteral("Maritime Mobile Service Identify"));
    }
    g.wGrupo(QStringLiteral("/aquav"));
}

// Writes the data of the train in its own trem group, closes it, and then writes one vag group for
// each wagon beside it.
void TMDFeW::GerarFerrov()
{
    const Tferrov &f = MDFe.ferrov;
    TGerador &g = Gerador;
    g.wGrupo(QStringLiteral("ferrov"), QStringLiteral("#01"));
    g.wGrupo(QStringLiteral("trem"), QStringLiteral("#02"));
    g.wCampo(tcStr, QStringLiteral("#03"), QStringLiteral("xPref"), 1, 10, 1, f.xPref,
             QStringLiteral("Prefixo do Trem"));
    const QString descTrem = QStringLiteral("Data e Hora de liberação do Trem na origem");
    // Layout 1.00 hands over the raw date and time for a text of 19 characters. Layout 3.00 sends
    // a text made by DataHoraUF, whose 25 characters leave six more for an offset such as -03:00.
    // The date is tested first there, because an unset one would otherwise be converted into text
    // like a real one.
    if (!Versao300())
        g.wCampo(tcDatHor, QStringLiteral("#04"), QStringLiteral("dhTrem"), 19, 19, 0, f.dhTrem, descTrem);
    else if (mdfew::dataHoraInformada(f.dhTrem))
        g.wCampo(tcStr, QStringLiteral("#04"), QStringLiteral("dhTrem"), 25, 25, 0, DataHoraUF(f.dhTrem),
                 descTrem);
    g.wCampo(tcStr, QStringLiteral("#05"), QStringLiteral("xOri"), 1, 3, 1, f.xOri,
             QStringLiteral("Origem do Trem"));
    g.wCampo(tcStr, QStringLiteral("#06"), QStringLiteral("xDest"), 1, 3, 1, f.xDest,
             QStringLiteral("Destino do Trem"));
    // The number of loaded wagons is copied from the model and not counted from the wagon list
    // below, so the two have to be kept in step by whoever fills the model.
    g.wCampo(tcInt, QStringLiteral("#07"), QStringLiteral("qVag"), 1, 3, 1, f.qVag,
             QStringLiteral("Quantidade de vagões carregados"));
    g.wGrupo(QStringLiteral("/trem"));

    // This reads the version number stored in the model and not Versao300(). GerarXml has to store
    // it before the modal is written, or the weights would follow an older value.
    const bool pesos = MDFe.infMDFe.versao >= 3;
    const QString semDesc = QStringLiteral("****");
    for (const TvagCollectionItem &v : f.vag) {
        g.wGrupo(QStringLiteral("vag"), QStringLiteral("#08"));
        // The first three fields of a wagon depend on the layout. The weights are obligatory when
        // written, and the wagon type is optional.
        if (pesos) {
            g.wCampo(tcDe3, QStringLiteral("#09"), QStringLiteral("pesoBC"), 1, 7, 1, v.pesoBC, semDesc);
            g.wCampo(tcDe3, QStringLiteral("#10"), QStringLiteral("pesoR"), 1, 7, 1, v.pesoR, semDesc);
            g.wCampo(tcStr, QStringLiteral("#11"), QStringLiteral("tpVag"), 1, 3, 0, v.tpVag, semDesc);
        }
        g.wCampo(tcStr, QStringLiteral("#12"), QStringLiteral("serie"), 3, 3, 1, v.serie,
                 QStringLiteral("Número de série"));
        g.wCampo(tcInt, QStringLiteral("#13"), QStringLiteral("nVag"), 1, 8, 1, v.nVag,
                 QStringLiteral("Número de Identificação do vagão"));
        g.wCampo(tcInt, QStringLiteral("#14"), QStringLiteral("nSeq"), 1, 3, 0, v.nSeq,
                 QStringLiteral("Sequência do vagão na composição"));
        // The useful tonnage has three decimals, like the weights above, but is sent in both
        // layouts.
        g.wCampo(tcDe3, QStringLiteral("#15"), QStringLiteral("TU"), 1, 7, 1, v.TU,
                 QStringLiteral("Tonelada Útil"));
        g.wGrupo(QStringLiteral("/vag"));
    }
    // The limit is 990 wagons. The loop writes its groups by hand, so the count has to be checked
    // here, and as this is a member function it can use AlertarOcorrencias.
    if (f.vag.Count() > 990)
        AlertarOcorrencias(QStringLiteral("#08"), QStringLiteral("vag"), QString(), 990);
    g.wGrupo(QStringLiteral("/ferrov"));
}

} // namespace mdfe
