/*
 * Reads the text of one manifest into the TMDFe model. TMDFeR::LerXml runs a TLeitura, whose ler
 * first checks the Id and version of infMDFe and then goes through the blocks from ide to the
 * protocol; the version decides whether the fields of layout 3.00 are read. The steps share the
 * reader's current block and the blocks it keeps per level, so the order of cuts and field reads
 * matters inside each step. An absent block is skipped without an error; an Id without digits or
 * an unreadable version ends the reading with an exception.
 */
#include "mdfemdfer.h"

#include "decimal.h"
#include "dfeconversao.h"
#include "dfeconversaopagamento.h"
#include "exceptions.h"
#include "mdfeconversao.h"
#include "mdfeleitura.h"
#include "mdfemodelo.h"
#include "strutils.h"
#include "vx_string.h"

#include <QLocale>

namespace mdfe {

namespace {

// Only the ASCII digits 0 to 9 count, unlike with QChar::isDigit, which also takes the digits of
// other scripts. An empty text gives false.
bool temDigito(const QString &s)
{
    for (const QChar c : s)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            return true;
    return false;
}

// A number written with "." or ",", blanks around; ok false when it is none.
double numeroDoTexto(const QString &texto, bool &ok)
{
    QString s = rtl::Trim(texto);
    // The C locale knows only the point as decimal sign, whatever the machine's settings, so
    // "3,00" has to become "3.00". A text with both signs, such as "1.234,56", ends up with two
    // points and is no number.
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    return QLocale::c().toDouble(s, &ok);
}

// A number written with "." or "," brought to four places, a half to the
// even digit, on its decimal digits as written; 0 when it is no number.
double quatroCasas(const QString &texto)
{
    QString s = rtl::Trim(texto);
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    rtl::detail::Decimal d;
    int64_t bruto = 0;
    if (!rtl::detail::parseDecimal(s, QLatin1Char('.'), d))
        return 0;
    // Rounding the decimal digits instead of a double keeps halves exact: 1.00005 becomes 1.0000
    // and 1.00015 becomes 1.0002.
    rtl::detail::roundDecimals(d, 4, rtl::detail::Half::ToEven);
    // The raw value counts ten-thousandths, so 12.5 passes through 125000. When toRaw reports
    // failure the result is 0, as for a text that is no number.
    return rtl::detail::toRaw(d, bruto) ? double(bruto) / 10000.0 : 0;
}

// The reading of one manifest. Every element is read from the block cut
// last (the reader's Grupo); a group's fields are read right after it is
// cut, or after going back to its level, before a group inside it is cut.
class TLeitura
{
  public:
    TLeitura(TLeitor &leitor, TMDFe &mdfe) : L(leitor), M(mdfe) {}

    void ler();

  private:
    // Both are references to the caller's objects: reading moves the reader's current block and
    // fills the model in place.
    TLeitor &L;
    TMDFe &M;
    // Set by ler from the version before the first block is read; the steps rely on it to choose
    // their fields.
    bool v3 = false;

    // Cuts the tag out of the block one level up and makes it the current one for the field
    // readers. False when nothing was cut.
    bool cortar(int nivel, const char *tag) { return !L.rExtrai(nivel, QLatin1String(tag)).isEmpty(); }
    // Makes the block of the level current again.
    void voltar(int nivel) { L.Grupo = L.Niveis[nivel]; }

    QString str(const char *tag, const QString &parada = QString()) const
    {
        return L.rCampo(tcStr, QLatin1String(tag), parada).toString();
    }
    int inteiro(const char *tag) const { return L.rCampo(tcInt, QLatin1String(tag)).toInt(); }
    double dbl(TdfeTipoCampo tipo, const char *tag) const
    {
        return L.rCampo(tipo, QLatin1String(tag)).toDouble();
    }
    // A date-time as written, its offset from UTC left out: the wall-clock
    // time of the issuer.
    QDateTime dataHora(const char *tag) const
    {
        const QDateTime dh = L.rCampo(tcDatHor, QLatin1String(tag)).toDateTime();
        // The new value is built from date and time alone and so counts as local time of the
        // machine: its date and clock are those of the issuer, but it does not stand for the same
        // instant.
        return dh.isValid() ? QDateTime(dh.date(), dh.time()) : QDateTime();
    }
    QDateTime data(const char *tag) const
    {
        const QDate d = L.rCampo(tcDat, QLatin1String(tag)).toDate();
        return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
    }
    // The converter's ok flag is dropped, so an unknown or absent code raises nothing and the
    // field takes whatever value the converter returns for it.
    template <typename E> E codigo(E (*converter)(bool &, const QString &), const char *tag) const
    {
        bool ok = false;
        return converter(ok, str(tag));
    }
    // "1" is yes, anything else (absent too) no.
    TdfeIndicador indicador(const char *tag) const
    {
        return str(tag) == QLatin1String("1") ? indSim : indNao;
    }

    // Calls ler for the blocks of the tag at the level one after another,
    // the k-th being what rExtrai(nivel, tag, "", k) cuts, in one pass.
    void paraCada(int nivel, const char *tag, const std::function<void()> &ler)
    {
        L.ParaCada(nivel, QLatin1String(tag), ler);
    }

    void ide();
    void emitente();
    void rodo();
    void veiculoUF(QString &UF);
    void prop(int nivel, Tprop &p);
    void aereo();
    void aquav();
    void ferrov();
    void infDoc();
    void unidades(int nivel, TinfUnidTranspCTeCollection &lista);
    void peri(int nivel, TPeriCTeCollection &lista);
    void seg();
    void prodPred();
    void fechamento();
    void assinaturaSuplProtocolo();
};

// Runs the whole reading. The Id and version come first because they can stop it, and because v3
// must be settled before any step asks for it.
void TLeitura::ler()
{
    // Cuts at level 1 start from level 0, so the whole text has to be put there before the first
    // of them.
    L.Grupo = L.Arquivo;
    L.Niveis[0] = L.Arquivo;
    cortar(1, "infMDFe");
    M.infMDFe.Id = L.rAtributo(QStringLiteral("Id"), QStringLiteral("infMDFe")).toString();
    // An absent Id ends here as well as one without digits. The model already holds the text read,
    // but no block has been touched yet.
    if (!temDigito(M.infMDFe.Id))
        throw rtl::Exception(QStringLiteral("Não encontrei o atributo: Id"));
    bool ok = false;
    const double versao =
        numeroDoTexto(L.rAtributo(QStringLiteral("versao"), QStringLiteral("infMDFe")).toString(), ok);
    // -1 marks a version that is no number, and a version written as -1 is refused the same way.
    // "3.00" and "3,00" both give 3 and turn v3 on; "1.00" leaves it off.
    M.infMDFe.versao = ok ? versao : -1;
    if (M.infMDFe.versao == -1)
        throw rtl::Exception(QStringLiteral("Não encontrei o atributo: versao"));
    v3 = M.infMDFe.versao >= 3;

    ide();
    emitente();
    // Each of the four steps looks for its own group at level 2 and returns when it is absent, so
    // the group present decides what is filled, not the modal read in ide.
    if (cortar(1, "infModal")) {
        rodo();
        aereo();
        aquav();
        ferrov();
    }
    infDoc();
    // For an older layout neither step runs, so M.seg and M.prodPred keep what they held before.
    if (v3) {
        seg();
        prodPred();
    }
    fechamento();
    assinaturaSuplProtocolo();
}

void TLeitura::ide()
{
    if (!cortar(1, "ide"))
        return;
    TIde &i = M.Ide;
    i.cUF = inteiro("cUF");
    i.tpAmb = codigo(StrToTpAmb, "tpAmb");
    i.tpEmit = codigo(StrToTpEmitente, "tpEmit");
    if (v3)
        i.tpTransp = codigo(StrToTpTransp, "tpTransp");
    i.mod = str("mod");
    i.serie = inteiro("serie");
    i.nMDF = inteiro("nMDF");
    i.cMDF = inteiro("cMDF");
    i.cDV = inteiro("cDV");
    i.modal = codigo(StrToModalMDFe, "modal");
    i.dhEmi = dataHora("dhEmi");
    i.tpEmis = codigo(StrToTpEmis, "tpEmis");
    i.procEmi = codigo(StrToProcEmi, "procEmi");
    i.verProc = str("verProc");
    i.UFIni = str("UFIni");
    i.UFFim = str("UFFim");
    i.dhIniViagem = dataHora("dhIniViagem");
    if (v3) {
        i.indCanalVerde = indicador("indCanalVerde");
        i.indCarregaPosterior = indicador("indCarregaPosterior");
    }
    // The loops below make each municipality or state of the route the current block, so the
    // fields of ide itself have to be read above them.
    i.infMunCarrega.Clear();
    paraCada(2, "infMunCarrega", [&] {
        TinfMunCarregaCollectionItem &c = *i.infMunCarrega.New();
        c.cMunCarrega = inteiro("cMunCarrega");
        c.xMunCarrega = str("xMunCarrega");
    });
    i.infPercurso.Clear();
    paraCada(2, "infPercurso", [&] { i.infPercurso.New()->UFPer = str("UFPer"); });
}

void TLeitura::emitente()
{
    if (!cortar(1, "emit"))
        return;
    Temit &e = M.Emit;
    e.CNPJCPF = L.rCampoCNPJCPF();
    e.IE = str("IE");
    e.xNome = str("xNome");
    e.xFant = str("xFant");
    // Cut only after the issuer's own fields are read. Without an address those fields stay and
    // enderEmit is left as it was.
    if (!cortar(2, "enderEmit"))
        return;
    TenderEmit &d = e.enderEmit;
    d.xLgr = str("xLgr");
    d.nro = str("nro");
    d.xCpl = str("xCpl");
    d.xBairro = str("xBairro");
    d.cMun = inteiro("cMun");
    d.xMun = str("xMun");
    d.CEP = inteiro("CEP");
    d.UF = str("UF");
    d.fone = str("fone");
    d.email = str("email");
}

// The vehicle's own UF: the owner group, which holds a UF of its own, is
// taken out of the vehicle's block first, so the element is found wherever
// it stands and however the document is indented.
void TLeitura::veiculoUF(QString &UF)
{
    QString bloco = L.Grupo;
    const qsizetype inicio = bloco.indexOf(QLatin1String("<prop>"));
    if (inicio >= 0) {
        const qsizetype fim = bloco.indexOf(QLatin1String("</prop>"), inicio);
        // The 7 is the length of the closing tag, so the owner group goes out whole; when no
        // closing tag follows, everything from the opening tag on is dropped. If only the owner
        // has a UF, the vehicle's comes out empty instead of borrowing it.
        bloco.remove(inicio, fim < 0 ? bloco.size() - inicio : fim + 7 - inicio);
    }
    const QString anterior = L.Grupo;
    // The shortened copy is current only while UF is read. The vehicle's full block is then put
    // back for the caller to go on with.
    L.Grupo = bloco;
    UF = str("UF");
    L.Grupo = anterior;
}

// Reads the owner of a vehicle and leaves the owner's block current, so the vehicle's own fields
// must be read before the call. Without an owner group p stays unchanged.
void TLeitura::prop(int nivel, Tprop &p)
{
    if (!cortar(nivel, "prop"))
        return;
    p.CNPJCPF = L.rCampoCNPJCPF();
    p.RNTRC = str("RNTRC");
    p.xNome = str("xNome");
    p.IE = str("IE");
    p.UF = str("UF");
    p.tpProp = codigo(StrToTpProp, "tpProp");
}

void TLeitura::rodo()
{
    if (!cortar(2, "rodo"))
        return;
    Trodo &r = M.rodo;
    // The owner of a vehicle has an RNTRC too, so prop is given as the stop to keep that one from
    // being taken for the carrier's.
    r.RNTRC = str("RNTRC", QStringLiteral("prop"));
    r.CIOT = str("CIOT");
    r.codAgPorto = str("codAgPorto");

    // Only layout 3.00 is searched for this group. Its own RNTRC is read at once, before the lists
    // at level 4 make other blocks current.
    if (v3 && cortar(3, "infANTT")) {
        TinfANTT &a = r.infANTT;
        a.RNTRC = str("RNTRC");
        a.infCIOT.Clear();
        paraCada(4, "infCIOT", [&] {
            TinfCIOTCollectionItem &c = *a.infCIOT.New();
            c.CIOT = str("CIOT");
            c.CNPJCPF = L.rCampoCNPJCPF();
        });
        if (cortar(4, "valePed")) {
            a.valePed.categCombVeic = codigo(StrToCategCombVeic, "categCombVeic");
            a.valePed.disp.Clear();
            paraCada(5, "disp", [&] {
                TdispCollectionItem &d = *a.valePed.disp.New();
                d.CNPJForn = str("CNPJForn");
                d.CNPJPg = str("CNPJPg");
                // The payer may be given by CNPJ or by CPF, and both end up in the same field; the
                // CPF is looked for only when there is no CNPJ.
                if (d.CNPJPg.isEmpty())
                    d.CNPJPg = str("CPFPg");
                d.nCompra = str("nCompra");
                d.vValePed = dbl(tcDe2, "vValePed");
                d.tpValePed = codigo(StrToTpValePed, "tpValePed");
            });
        }
        a.infContratante.Clear();
        paraCada(4, "infContratante", [&] {
            TinfContratanteCollectionItem &c = *a.infContratante.New();
            c.xNome = str("xNome");
            c.idEstrangeiro = str("idEstrangeiro");
            // As with the payments, a foreign id excludes the CNPJ or CPF: when it is filled,
            // CNPJCPF is not read.
            if (c.idEstrangeiro.isEmpty())
                c.CNPJCPF = L.rCampoCNPJCPF();
            // Both contract fields are read from the contractor's block itself; no separate group
            // is cut for infContrato.
            c.infContrato.NroContrato = str("NroContrato");
            c.infContrato.vContratoGlobal = dbl(tcDe2, "vContratoGlobal");
        });
        // The payments stand at level 4 beside the contractors, so their components, instalments
        // and bank data are cut at level 5. LerInfPag empties the list itself.
        LerInfPag(L, 4, a.infPag, dipManifesto);
    }

    // The second tag is tried only when the first is not found, and either one fills veicTracao. A
    // cut at level 3 starts from the rodo block kept at level 2, so the deeper cuts made for
    // infANTT do not disturb it.
    if (cortar(3, "veicTracao") || cortar(3, "veicPrincipal")) {
        TveicTracao &v = r.veicTracao;
        v.cInt = str("cInt");
        v.placa = str("placa");
        v.RENAVAM = str("RENAVAM");
        v.tara = inteiro("tara");
        v.capKG = inteiro("capKG");
        v.capM3 = inteiro("capM3");
        v.tpRod = codigo(StrToTpRod, "tpRod");
        v.tpCar = codigo(StrToTpCar, "tpCar");
        // Has to come before prop, whose cut makes the owner's block current.
        veiculoUF(v.UF);
        prop(4, v.prop);
        v.condutor.Clear();
        paraCada(4, "condutor", [&] {
            TcondutorCollectionItem &c = *v.condutor.New();
            c.xNome = str("xNome");
            c.CPF = str("CPF");
        });
    }

    r.veicReboque.Clear();
    // Trailers follow the order of the tractor: own fields, UF, then owner. They have no tpRod and
    // no drivers.
    paraCada(3, "veicReboque", [&] {
        TveicReboqueCollectionItem &v = *r.veicReboque.New();
        v.cInt = str("cInt");
        v.placa = str("placa");
        v.RENAVAM = str("RENAVAM");
        v.tara = inteiro("tara");
        v.capKG = inteiro("capKG");
        v.capM3 = inteiro("capM3");
        v.tpCar = codigo(StrToTpCar, "tpCar");
        veiculoUF(v.UF);
        prop(4, v.prop);
    });

    if (v3) {
        r.lacRodo.Clear();
        // The vehicles left blocks of their own current, so the rodo block is restored before its
        // seals are looked for.
        voltar(2);
        paraCada(3, "lacRodo", [&] { r.lacRodo.New()->nLacre = str("nLacre"); });
    }

    // In older layouts the toll vouchers stand directly in rodo, one level higher than in infANTT,
    // and go into r.valePed. Only supplier, payer and purchase number are read for them.
    if (!v3) {
        voltar(2);
        if (cortar(3, "valePed")) {
            r.valePed.disp.Clear();
            paraCada(4, "disp", [&] {
                TdispCollectionItem &d = *r.valePed.disp.New();
                d.CNPJForn = str("CNPJForn");
                d.CNPJPg = str("CNPJPg");
                d.nCompra = str("nCompra");
            });
        }
    }
}

// Fills the air modal from a single flat block; without it M.aereo stays as it was.
void TLeitura::aereo()
{
    if (!cortar(2, "aereo"))
        return;
    Taereo &a = M.aereo;
    a.nac = str("nac");
    a.matr = str("matr");
    a.nVoo = str("nVoo");
    a.cAerEmb = str("cAerEmb");
    a.cAerDes = str("cAerDes");
    a.dVoo = data("dVoo");
}

void TLeitura::aquav()
{
    if (!cortar(2, "aquav"))
        return;
    Taquav &a = M.aquav;
    a.CNPJAgeNav = str("CNPJAgeNav");
    a.irin = str("irin");
    a.tpEmb = str("tpEmb");
    a.cEmbar = str("cEmbar");
    a.xEmbar = str("xEmbar");
    a.nViag = str("nViag");
    a.cPrtEmb = str("cPrtEmb");
    a.cPrtDest = str("cPrtDest");
    a.prtTrans = str("prtTrans");
    a.tpNav = codigo(StrToTpNav, "tpNav");
    a.MMSI = str("MMSI");
    // All fields of aquav itself are read by now. Each loop below cuts at level 3 from the aquav
    // block kept at level 2, so none depends on where the one before it stopped.
    a.infTermCarreg.Clear();
    paraCada(3, "infTermCarreg", [&] {
        TinfTermCarregCollectionItem &t = *a.infTermCarreg.New();
        t.cTermCarreg = str("cTermCarreg");
        t.xTermCarreg = str("xTermCarreg");
    });
    a.infTermDescarreg.Clear();
    paraCada(3, "infTermDescarreg", [&] {
        TinfTermDescarregCollectionItem &t = *a.infTermDescarreg.New();
        t.cTermDescarreg = str("cTermDescarreg");
        t.xTermDescarreg = str("xTermDescarreg");
    });
    a.infEmbComb.Clear();
    paraCada(3, "infEmbComb", [&] {
        TinfEmbCombCollectionItem &e = *a.infEmbComb.New();
        e.cEmbComb = str("cEmbComb");
        e.xBalsa = str("xBalsa");
    });
    a.infUnidCargaVazia.Clear();
    paraCada(3, "infUnidCargaVazia", [&] {
        TinfUnidCargaVaziaCollectionItem &u = *a.infUnidCargaVazia.New();
        u.idUnidCargaVazia = str("idUnidCargaVazia");
        // The empty units go through the same converters as the loaded ones in unidades, so a code
        // gives the same value in both.
        u.tpUnidCargaVazia = codigo(StrToTpUnidCarga, "tpUnidCargaVazia");
    });
    a.infUnidTranspVazia.Clear();
    paraCada(3, "infUnidTranspVazia", [&] {
        TinfUnidTranspVaziaCollectionItem &u = *a.infUnidTranspVazia.New();
        u.idUnidTranspVazia = str("idUnidTranspVazia");
        u.tpUnidTranspVazia = codigo(StrToTpUnidTransp, "tpUnidTranspVazia");
    });
}

void TLeitura::ferrov()
{
    if (!cortar(2, "ferrov"))
        return;
    Tferrov &f = M.ferrov;
    // The wagons stand beside the train at level 3, not inside it, so they are read whether or not
    // a trem group is found.
    if (cortar(3, "trem")) {
        f.xPref = str("xPref");
        f.dhTrem = dataHora("dhTrem");
        f.xOri = str("xOri");
        f.xDest = str("xDest");
        f.qVag = inteiro("qVag");
    }
    f.vag.Clear();
    paraCada(3, "vag", [&] {
        TvagCollectionItem &v = *f.vag.New();
        v.pesoBC = dbl(tcDe3, "pesoBC");
        v.pesoR = dbl(tcDe3, "pesoR");
        v.tpVag = str("tpVag");
        v.serie = str("serie");
        v.nVag = inteiro("nVag");
        v.nSeq = inteiro("nSeq");
        v.TU = dbl(tcDe3, "TU");
    });
}

// The dangerous products of a carried document (layout 3.00).
void TLeitura::peri(int nivel, TPeriCTeCollection &lista)
{
    lista.Clear();
    paraCada(nivel, "peri", [&] {
        TPeriCollectionItem &p = *lista.New();
        p.nONU = str("nONU");
        p.xNomeAE = str("xNomeAE");
        p.xClaRisco = str("xClaRisco");
        p.grEmb = str("grEmb");
        // The quantities are kept as the text written and are not turned into numbers.
        p.qTotProd = str("qTotProd");
        p.qVolTipo = str("qVolTipo");
    });
}

// Reads the transport units of one document with the cargo units inside them. The levels follow
// from nivel: called with 4, the units are cut at 4, their seals and cargo units at 5 and the
// seals of a cargo unit at 6.
void TLeitura::unidades(int nivel, TinfUnidTranspCTeCollection &lista)
{
    lista.Clear();
    paraCada(nivel, "infUnidTransp", [&] {
        TinfUnidTranspCollectionItem &t = *lista.New();
        t.tpUnidTransp = codigo(StrToTpUnidTransp, "tpUnidTransp");
        t.idUnidTransp = str("idUnidTransp");
        // The unit's own quantity is the last one of its block, when it
        // stands after the last cargo unit (which carry one each).
        const QString &bloco = L.Grupo;
        t.qtdRat = 0;
        // bloco refers to L.Grupo itself, not to a copy, so these searches must stay above the
        // cuts below, which change it.
        const qsizetype abre = bloco.lastIndexOf(QLatin1String("<qtdRat>"));
        const qsizetype fecha = bloco.lastIndexOf(QLatin1String("</qtdRat>"));
        const qsizetype carga = bloco.lastIndexOf(QLatin1String("</infUnidCarga>"));
        // With a cargo unit of 40.00 followed by the unit's own 100.00, the last quantity is
        // taken: 100.00. If only the cargo unit has one, it closes before that unit does, the test
        // fails and 0 stays. Without cargo units carga is -1 and the quantity found counts. The 8
        // is the length of the opening tag.
        if (abre >= 0 && fecha > abre && fecha > carga)
            t.qtdRat = quatroCasas(bloco.mid(abre + 8, fecha - abre - 8));
        t.lacUnidTransp.Clear();
        paraCada(nivel + 1, "lacUnidTransp", [&] { t.lacUnidTransp.New()->nLacre = str("nLacre"); });
        t.infUnidCarga.Clear();
        paraCada(nivel + 1, "infUnidCarga", [&] {
            TinfUnidCargaCollectionItem &c = *t.infUnidCarga.New();
            c.tpUnidCarga = codigo(StrToTpUnidCarga, "tpUnidCarga");
            c.idUnidCarga = str("idUnidCarga");
            c.qtdRat = dbl(tcDe2, "qtdRat");
            c.lacUnidCarga.Clear();
            paraCada(nivel + 2, "lacUnidCarga", [&] { c.lacUnidCarga.New()->nLacre = str("nLacre"); });
        });
    });
}

// Walks through the unloading municipalities at level 2, their documents at level 3 and the groups
// of a document from level 4 down. For each document its own fields are read first, since unidades
// and peri make other blocks current.
void TLeitura::infDoc()
{
    if (!cortar(1, "infDoc"))
        return;
    TinfMunDescargaCollection &municipios = M.infDoc.infMunDescarga;
    municipios.Clear();
    paraCada(2, "infMunDescarga", [&] {
        TinfMunDescargaCollectionItem &m = *municipios.New();
        m.cMunDescarga = inteiro("cMunDescarga");
        m.xMunDescarga = str("xMunDescarga");

        // This list and the four after it belong to the municipality just appended. Each loop cuts
        // at level 3 from that municipality's block at level 2, so no level has to be restored
        // between them.
        m.infCTe.Clear();
        paraCada(3, "infCTe", [&] {
            TinfCTeCollectionItem &d = *m.infCTe.New();
            d.chCTe = str("chCTe");
            d.SegCodBarra = str("SegCodBarra");
            if (v3) {
                d.indReentrega = str("indReentrega");
                // Partial delivery, transport units and dangerous products all stand at level 4
                // and are cut from the document at level 3, so each is found whether or not the
                // others are there.
                if (cortar(4, "infEntregaParcial")) {
                    d.infEntregaParcial.qtdTotal = dbl(tcDe4, "qtdTotal");
                    d.infEntregaParcial.qtdParcial = dbl(tcDe4, "qtdParcial");
                }
            }
            unidades(4, d.infUnidTransp);
            if (v3)
                peri(4, d.peri);
        });

        m.infCT.Clear();
        paraCada(3, "infCT", [&] {
            TinfCTCollectionItem &d = *m.infCT.New();
            d.nCT = str("nCT");
            d.serie = inteiro("serie");
            d.subser = inteiro("subser");
            d.dEmi = data("dEmi");
            d.vCarga = dbl(tcDe2, "vCarga");
            unidades(4, d.infUnidTransp);
        });

        m.infNFe.Clear();
        paraCada(3, "infNFe", [&] {
            TinfNFeCollectionItem &d = *m.infNFe.New();
            d.chNFe = str("chNFe");
            d.SegCodBarra = str("SegCodBarra");
            if (v3)
                d.indReentrega = str("indReentrega");
            unidades(4, d.infUnidTransp);
            if (v3)
                peri(4, d.peri);
        });

        m.infNF.Clear();
        paraCada(3, "infNF", [&] {
            TinfNFCollectionItem &d = *m.infNF.New();
            d.CNPJ = str("CNPJ");
            d.UF = str("UF");
            d.nNF = inteiro("nNF");
            d.serie = inteiro("serie");
            d.dEmi = data("dEmi");
            d.vNF = dbl(tcDe2, "vNF");
            d.PIN = inteiro("PIN");
            unidades(4, d.infUnidTransp);
        });

        m.infMDFeTransp.Clear();
        paraCada(3, "infMDFeTransp", [&] {
            TinfMDFeTranspCollectionItem &d = *m.infMDFeTransp.New();
            d.chMDFe = str("chMDFe");
            if (v3)
                d.indReentrega = str("indReentrega");
            unidades(4, d.infUnidTransp);
            if (v3)
                peri(4, d.peri);
        });
    });
}

void TLeitura::seg()
{
    // Emptied before the search, so a manifest of layout 3.00 without insurance ends with an empty
    // list.
    M.seg.Clear();
    paraCada(1, "seg", [&] {
        TSegCollectionItem &s = *M.seg.New();
        s.nApol = str("nApol");
        paraCada(2, "nAver", [&] { s.aver.New()->nAver = str("nAver"); });
        // The endorsement numbers were cut out of the insurance block, so that block is made
        // current again; the same is done before the insurer's group.
        voltar(1);
        // The responsible party and the insurer each carry a document number, so each is read from
        // its own group and not from the insurance block as a whole.
        if (cortar(2, "infResp")) {
            s.respSeg = codigo(StrToRspSeguro, "respSeg");
            s.CNPJCPF = L.rCampoCNPJCPF();
        }
        voltar(1);
        if (cortar(2, "infSeg")) {
            s.xSeg = str("xSeg");
            s.CNPJ = str("CNPJ");
        }
    });
}

void TLeitura::prodPred()
{
    if (!cortar(1, "prodPred"))
        return;
    TprodPred &p = M.prodPred;
    p.tpCarga = codigo(StrToTpCarga, "tpCarga");
    p.xProd = str("xProd");
    p.cEAN = str("cEAN");
    p.NCM = str("NCM");
    // The loading and unloading places exist only inside infLotacao. Without it the product data
    // read above stay and both places are left alone.
    if (!cortar(2, "infLotacao"))
        return;
    const auto local = [&](const char *tag, TinfLocal &l) {
        // Going back to infLotacao first makes the second place independent of the first: if the
        // loading place is missing, the unloading place is still found. A missing place keeps its
        // former values.
        voltar(2);
        if (!cortar(3, tag))
            return;
        l.CEP = inteiro("CEP");
        l.latitude = dbl(tcDe6, "latitude");
        l.longitude = dbl(tcDe6, "longitude");
    };
    local("infLocalCarrega", p.infLocalCarrega);
    local("infLocalDescarrega", p.infLocalDescarrega);
}

// Reads the closing blocks, which all stand at level 1 and do not depend on one another. tot,
// infAdic and infRespTec change the model only when present, while the lists of seals and of
// authorised readers are emptied in any case.
void TLeitura::fechamento()
{
    if (cortar(1, "tot")) {
        Ttot &t = M.tot;
        t.qCTe = inteiro("qCTe");
        t.qCT = inteiro("qCT");
        t.qNFe = inteiro("qNFe");
        t.qNF = inteiro("qNF");
        t.qMDFe = inteiro("qMDFe");
        t.vCarga = dbl(tcDe2, "vCarga");
        t.cUnid = codigo(StrToCUnid, "cUnid");
        t.qCarga = dbl(tcDe4, "qCarga");
    }
    M.lacres.Clear();
    paraCada(1, "lacres", [&] { M.lacres.New()->nLacre = str("nLacre"); });
    M.autXML.Clear();
    paraCada(1, "autXML", [&] { M.autXML.New()->CNPJCPF = L.rCampoCNPJCPF(); });
    if (cortar(1, "infAdic")) {
        M.infAdic.infAdFisco = str("infAdFisco");
        M.infAdic.infCpl = str("infCpl");
    }
    if (cortar(1, "infRespTec")) {
        TinfRespTec &r = M.infRespTec;
        r.CNPJ = str("CNPJ");
        r.xContato = str("xContato");
        r.email = str("email");
        r.fone = str("fone");
        r.idCSRT = inteiro("idCSRT");
        r.hashCSRT = str("hashCSRT");
    }
}

void TLeitura::assinaturaSuplProtocolo()
{
    // The signature reader works on the current block, which by now may be any block cut earlier,
    // so it is given the whole text. The supplement and the protocol are then cut from level 0,
    // which still holds that text.
    L.Grupo = L.Arquivo;
    M.signature.LerXML(L);

    if (cortar(1, "infMDFeSupl")) {
        // The text reader takes the CDATA markers out and leaves what they
        // hold as it is.
        M.infMDFeSupl.qrCodMDFe = str("qrCodMDFe");
    }

    // A manifest not yet joined with its protocol has no such group, and M.procMDFe then stays as
    // it was.
    if (cortar(1, "protMDFe")) {
        TProcMDFe &p = M.procMDFe;
        p.tpAmb = codigo(StrToTpAmb, "tpAmb");
        p.verAplic = str("verAplic");
        p.chMDFe = str("chMDFe");
        p.dhRecbto = dataHora("dhRecbto");
        p.nProt = str("nProt");
        p.digVal = str("digVal");
        p.cStat = inteiro("cStat");
        p.xMotivo = TrechoParaMensagem(str("xMotivo"));
        p.cMsg = inteiro("cMsg");
        p.xMsg = TrechoParaMensagem(str("xMsg"));
    }
}

} // namespace

TMDFeR::TMDFeR(TMDFe &AMDFe) : MDFe(AMDFe) {}

// Leitor.Arquivo must hold the text before the call. The only value returned is true; an Id
// without digits or a bad version comes out as an rtl::Exception, with the fields read until then
// left in the manifest. Each call uses a new TLeitura, so nothing of an earlier version check
// carries over.
bool TMDFeR::LerXml()
{
    TLeitura(Leitor, MDFe).ler();
    return true;
}

} // namespace mdfe
