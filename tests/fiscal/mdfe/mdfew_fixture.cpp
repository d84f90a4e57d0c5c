/*
 * Builds the sample manifest that the writer's tests share and runs tables of edge cases against
 * it. preencher fills the model group by group and hands the modal groups to their own fillers.
 * For every case, conferirCasos takes a new manifest and writer, configures the writer, lets the
 * case change either one, generates the XML and compares its text and alerts with the row. The
 * zone setting is state of the whole process, which Fuso changes and puts back when its scope
 * ends.
 */
#include "mdfew_fixture.h"

#include "tests/support/testutil.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace mdfeteste {

// The global setting is copied before it is changed, so the copy holds what was there earlier.
// Overlapping objects must end in the reverse order of their making, or the last one to end leaves
// another's setting behind.
Fuso::Fuso(TTimeZoneModoDeteccao modo)
{
    m_anterior.Assign(dfedatahora::TimeZoneConf());
    dfedatahora::TimeZoneConf().setModoDeteccao(modo);
    // The offset is set in manual mode alone; in other modes the string already in the setting
    // stays.
    if (modo == tzManual)
        dfedatahora::TimeZoneConf().setTimeZoneStr(u("-03:00"));
}

Fuso::~Fuso()
{
    dfedatahora::TimeZoneConf().Assign(m_anterior);
}

std::pair<int, QString> xmlsec1Verificar(const QString &xml, const char *elemento)
{
    return certteste::verificarComA1(xml, u("verificar.xml"),
                                     {u("http://www.portalfiscal.inf.br/mdfe:") + u(elemento)});
}

// Model and number are the inputs that vary. The numeric code follows the number, so number 3 uses
// 20241203, and two documents of one model need different numbers to get different keys.
QString chave(int modelo, int numero)
{
    return GerarChaveAcesso(35, u("11222333000181"), 1, QDateTime(QDate(2024, 12, 1), QTime(0, 0)), numero, 1,
                            20241200 + numero, modelo);
}

void unidade(TinfUnidTranspCTeCollection &lista, const char *placa, bool comCarga)
{
    TinfUnidTranspCollectionItem *t = lista.New();
    t->tpUnidTransp = tut1;
    t->idUnidTransp = u(placa);
    // The seal is derived from the plate: ABC1D23 gets UT-ABC1D23.
    t->lacUnidTransp.New()->nLacre = u("UT-") + u(placa);
    t->qtdRat = 1.5;
    if (comCarga) {
        TinfUnidCargaCollectionItem *c = t->infUnidCarga.New();
        c->tpUnidCarga = tuc1;
        c->idUnidCarga = u("CONT1234567");
        c->lacUnidCarga.New()->nLacre = u("UC-1");
        c->qtdRat = 2;
    }
}

void perigoso(TPeriCTeCollection &lista)
{
    TPeriCollectionItem *p = lista.New();
    p->nONU = u("3480");
    p->xNomeAE = u("BATERIAS DE ION DE LITIO");
    p->xClaRisco = u("9");
    p->grEmb = u("II");
    p->qTotProd = u("120 KG");
    p->qVolTipo = u("12 CAIXAS");
}

// A road manifest of layout 3.00 of a transport provider that raises no
// alert. Each municipality also holds NF-e and carried-manifest items that a
// provider's road manifest does not write.
void preencher(TMDFe &m)
{
    TIde &ide = m.Ide;
    ide.cUF = 35;
    ide.tpEmit = temTransportadora;
    ide.tpTransp = ttETC;
    ide.serie = 1;
    ide.nMDF = 123;
    ide.cMDF = 12345678;
    ide.modal = moRodoviario;
    ide.dhEmi = QDateTime(QDate(2024, 12, 10), QTime(10, 0, 0));
    ide.procEmi = pem0;
    ide.verProc = u("VX 1.0");
    ide.UFIni = u("SP");
    ide.UFFim = u("MG");
    TinfMunCarregaCollectionItem *c = ide.infMunCarrega.New();
    c->cMunCarrega = 3550308;
    c->xMunCarrega = u("SAO PAULO");
    // The route holds just the state crossed on the way; the first and last, SP and MG, are not
    // repeated in it.
    ide.infPercurso.New()->UFPer = u("RJ");
    ide.dhIniViagem = QDateTime(QDate(2024, 12, 10), QTime(11, 30, 0));

    Temit &e = m.Emit;
    // chave puts this same CNPJ into the keys of the carried documents, and the test certificate
    // carries it too, so the three agree only while they are changed together.
    e.CNPJCPF = u("11222333000181");
    e.IE = u("111.222.333.444");
    e.xNome = u("LOJA DE INFORMATICA TESTE LTDA");
    e.xFant = u("LOJA TESTE");
    e.enderEmit.xLgr = u("RUA DAS PLACAS");
    e.enderEmit.nro = u("100");
    e.enderEmit.xCpl = u("SALA 2");
    e.enderEmit.xBairro = u("CENTRO");
    e.enderEmit.cMun = 3550308;
    e.enderEmit.xMun = u("SAO PAULO");
    e.enderEmit.CEP = 1001000;
    e.enderEmit.UF = u("SP");
    e.enderEmit.fone = u("(11) 3333-4444");
    e.enderEmit.email = u("loja@example.com");

    TinfMunDescargaCollectionItem *bh = m.infDoc.infMunDescarga.New();
    bh->cMunDescarga = 3106200;
    bh->xMunDescarga = u("BELO HORIZONTE");
    TinfCTeCollectionItem *cte = bh->infCTe.New();
    // The model is 57 for a CT-e, 55 for an NF-e and 58 for an MDF-e; the numbers run from 1 to 5
    // without a repeat.
    cte->chCTe = chave(57, 1);
    cte->indReentrega = u("1");
    unidade(cte->infUnidTransp, "ABC1D23", true);
    perigoso(cte->peri);
    cte->infEntregaParcial.qtdTotal = 10;
    cte->infEntregaParcial.qtdParcial = 4;
    bh->infCTe.New()->chCTe = chave(57, 2);
    bh->infNFe.New()->chNFe = chave(55, 3);
    bh->infMDFeTransp.New()->chMDFe = chave(58, 4);

    TinfMunDescargaCollectionItem *ct = m.infDoc.infMunDescarga.New();
    ct->cMunDescarga = 3118601;
    ct->xMunDescarga = u("CONTAGEM");
    TinfCTeCollectionItem *cte2 = ct->infCTe.New();
    cte2->chCTe = chave(57, 5);
    // With no cargo unit here, the two calls cover both branches of unidade.
    unidade(cte2->infUnidTransp, "XYZ9K88", false);

    TSegCollectionItem *s = m.seg.New();
    s->respSeg = rsTomadorServico;
    s->CNPJCPF = u("52998224725");
    s->xSeg = u("SEGURADORA TESTE");
    s->CNPJ = u("11444777000161");
    s->nApol = u("APOL-2024-1");
    s->aver.New()->nAver = u("AVER-0001");
    s->aver.New()->nAver = u("AVER-0002");

    m.prodPred.tpCarga = tcaCargaGeral;
    m.prodPred.xProd = u("COMPUTADORES E PERIFERICOS");
    m.prodPred.cEAN = u("7891234567895");
    m.prodPred.NCM = u("84713012");
    // Loading is located by CEP and unloading by coordinates, so both forms occur in one manifest.
    m.prodPred.infLocalCarrega.CEP = 1001000;
    m.prodPred.infLocalDescarrega.latitude = -19.916681;
    m.prodPred.infLocalDescarrega.longitude = -43.934493;

    // Has to match the CT-e added above: two in BELO HORIZONTE and one in CONTAGEM. Nothing here
    // counts them.
    m.tot.qCTe = 3;
    m.tot.vCarga = 15000;
    m.tot.cUnid = cun01;
    m.tot.qCarga = 350.5;
    m.lacres.New()->nLacre = u("LACRE-1");
    m.autXML.New()->CNPJCPF = u("11444777000161");
    m.autXML.New()->CNPJCPF = u("529.982.247-25");
    m.infAdic.infCpl = u("CARGA DE EQUIPAMENTOS");
    m.infRespTec.CNPJ = u("11222333000181");
    m.infRespTec.xContato = u("SUPORTE TECNICO");
    m.infRespTec.email = u("suporte@example.com");
    m.infRespTec.fone = u("11999998888");

    preencherRodo(m.rodo);
    preencherAereo(m.aereo);
    preencherAquav(m.aquav);
    preencherFerrov(m.ferrov);
}

// Stores fixed texts and computes nothing from m, so later changes to the manifest do not alter
// them.
void assinar(TMDFe &m)
{
    m.signature.DigestValue = u("n3XNbHh0L+3oXcR2Jx4v0d0m8lk=");
    m.signature.SignatureValue = u("c2lnbmF0dXJlIG9mIGEgdGVzdCBtYW5pZmVzdA==");
    m.signature.X509Certificate = u("Y2VydGlmaWNhdGUgb2YgYSB0ZXN0IG1hbmlmZXN0");
}

// conferirCasos calls this before the case's own change, so a case can still replace the
// environment or the CSRT pair.
void configurar(TMDFeW &w)
{
    w.tpAmb = taHomologacao;
    w.IdCSRT = 1;
    w.CSRT = kCSRT;
}

QString alertas(const TMDFeW &w)
{
    return w.Gerador.ListaDeAlertas.join(u("\n"));
}

// Matches the text anywhere inside an alert, case included, and stops at the first hit. With no
// alerts the answer is false, even for an empty text.
bool temAlerta(const TMDFeW &w, const QString &trecho)
{
    for (const QString &a : w.Gerador.ListaDeAlertas)
        if (a.contains(trecho))
            return true;
    return false;
}

// Adds to the lists without clearing them, so it expects a new group. The item pointers are
// reused: after each New the lines below fill the newest item, which makes the order of the
// statements matter.
void preencherRodo(Trodo &r)
{
    TinfANTT &antt = r.infANTT;
    antt.RNTRC = u("1234-5678");
    TinfCIOTCollectionItem *ciot = antt.infCIOT.New();
    ciot->CIOT = u("123456789012");
    ciot->CNPJCPF = u("11.444.777/0001-61");
    ciot = antt.infCIOT.New();
    ciot->CIOT = u("210987654321");
    ciot->CNPJCPF = u("52998224725");

    TdispCollectionItem *d = antt.valePed.disp.New();
    d->CNPJForn = u("11444777000161");
    d->CNPJPg = u("11222333000181");
    d->nCompra = u("123456");
    d->vValePed = 150.5;
    d->tpValePed = tvpTAG;
    d = antt.valePed.disp.New();
    d->CNPJForn = u("11222333000181");
    d->CNPJPg = u("52998224725");
    d->nCompra = u("987");
    d->vValePed = 80;
    antt.valePed.categCombVeic = cvCategoria02;

    TinfContratanteCollectionItem *c = antt.infContratante.New();
    c->xNome = u("CLIENTE CONTRATANTE LTDA");
    c->CNPJCPF = u("11444777000161");
    c->infContrato.NroContrato = u("CT-2024-01");
    c->infContrato.vContratoGlobal = 5000;
    c = antt.infContratante.New();
    // The angle brackets here and the ampersand in the payee's name below must be escaped for the
    // XML to be well formed.
    c->xNome = u("JOSE <CONTRATANTE>");
    c->CNPJCPF = u("529.982.247-25");

    TinfPagCollectionItem *p = antt.infPag.New();
    p->xNome = u("TRANSPORTES SILVA & FILHOS");
    p->CNPJCPF = u("11444777000161");
    TCompCollectionItem *comp = p->Comp.New();
    comp->tpComp = tcmValePedagio;
    comp->vComp = 150.5;
    comp = p->Comp.New();
    comp->tpComp = tcmOutros;
    comp->vComp = 50;
    comp->xComp = u("PERNOITE");
    // The advance and the two instalments add up to this contract value: 500 + 750 + 750 = 2000.
    p->vContrato = 2000;
    p->indAltoDesemp = iadSim;
    p->indPag = ipmPrazo;
    p->vAdiant = 500;
    p->indAntecipaAdiant = indSim;
    TInfPrazoCollectionItem *parc = p->infPrazo.New();
    parc->nParcela = 1;
    parc->dVenc = QDateTime(QDate(2024, 12, 20), QTime(0, 0));
    parc->vParcela = 750;
    parc = p->infPrazo.New();
    parc->nParcela = 2;
    parc->dVenc = QDateTime(QDate(2025, 1, 20), QTime(0, 0));
    parc->vParcela = 750;
    p->tpAntecip = tanPermite;
    p->infBanc.PIX = u("financeiro@example.com");
    p = antt.infPag.New();
    p->xNome = u("MOTORISTA AUTONOMO");
    p->CNPJCPF = u("52998224725");
    comp = p->Comp.New();
    comp->tpComp = tcmDespesas;
    comp->vComp = 30;
    p->vContrato = 300;
    p->indAltoDesemp = iadNao;
    p->indPag = ipmVista;
    p->infBanc.codBanco = u("001");
    p->infBanc.codAgencia = u("1234");

    TveicTracao &v = r.veicTracao;
    v.cInt = u("V01");
    v.placa = u("ABC1D23");
    v.RENAVAM = u("12345678901");
    v.tara = 8000;
    v.capKG = 15000;
    v.capM3 = 60;
    v.prop.CNPJCPF = u("11444777000161");
    v.prop.RNTRC = u("87654321");
    v.prop.xNome = u("LOCADORA DE VEICULOS & CIA");
    v.prop.IE = u("123.456.789.012");
    v.prop.UF = u("SP");
    v.prop.tpProp = tprop1;
    const char *const motoristas[][2] = {
        {"JOAO DA SILVA", "52998224725"}, {"MARIA <SOUZA>", "11144477735"}, {"PEDRO & FILHO", "12345678909"}};
    for (const auto &mt : motoristas) {
        TcondutorCollectionItem *k = v.condutor.New();
        k->xNome = u(mt[0]);
        k->CPF = u(mt[1]);
    }
    v.tpRod = trod03;
    v.tpCar = tcar02;
    v.UF = u("SP");

    const char *const placas[] = {"REB1A11", "REB2B22", "REB3C33"};
    for (const char *placa : placas) {
        TveicReboqueCollectionItem *t = r.veicReboque.New();
        t->placa = u(placa);
        t->tara = 5000;
        t->capKG = 20000;
        t->tpCar = tcar01;
        t->UF = u("MG");
    }
    // Index 0 is the first trailer made by the loop, so this must follow it. The other two
    // trailers keep just the common fields, with no owner, RENAVAM or volume.
    TveicReboqueCollectionItem *t1 = r.veicReboque.Items(0);
    t1->cInt = u("R01");
    t1->RENAVAM = u("987654321");
    t1->capM3 = 80;
    t1->prop.CNPJCPF = u("52998224725");
    t1->prop.RNTRC = u("11223344");
    t1->prop.xNome = u("JOSE PROPRIETARIO");
    t1->prop.IE = u("ISENTO");
    t1->prop.UF = u("MG");
    t1->prop.tpProp = tprop0;

    r.codAgPorto = u("AG123");
    r.lacRodo.New()->nLacre = u("LR-001");
    r.lacRodo.New()->nLacre = u("LR-002");
}

void preencherAereo(Taereo &a)
{
    a.nac = u("PR");
    a.matr = u("ABCD");
    a.nVoo = u("AB1234");
    a.cAerEmb = u("SBGR");
    a.cAerDes = u("SBCF");
    // The flight is one day after the emission date that preencher sets.
    a.dVoo = QDateTime(QDate(2024, 12, 11), QTime(0, 0));
}

void preencherAquav(Taquav &a)
{
    a.CNPJAgeNav = u("11444777000161");
    a.irin = u("PP1234");
    a.tpEmb = u("01");
    a.cEmbar = u("EMB01");
    a.xEmbar = u("NAVIO TESTE");
    a.nViag = u("123");
    a.cPrtEmb = u("BRSSZ");
    a.cPrtDest = u("BRRIG");
    a.prtTrans = u("PORTO DE ITAJAI");
    a.tpNav = tnav1;
    TinfTermCarregCollectionItem *c = a.infTermCarreg.New();
    c->cTermCarreg = u("T1");
    c->xTermCarreg = u("TERMINAL 1");
    TinfTermDescarregCollectionItem *d = a.infTermDescarreg.New();
    d->cTermDescarreg = u("T2");
    d->xTermDescarreg = u("TERMINAL 2");
    TinfEmbCombCollectionItem *e = a.infEmbComb.New();
    e->cEmbComb = u("EC01");
    e->xBalsa = u("BALSA 1");
    TinfUnidCargaVaziaCollectionItem *uc = a.infUnidCargaVazia.New();
    uc->idUnidCargaVazia = u("CONT1234567");
    uc->tpUnidCargaVazia = tuc1;
    TinfUnidTranspVaziaCollectionItem *ut = a.infUnidTranspVazia.New();
    ut->idUnidTranspVazia = u("ABC1234");
    ut->tpUnidTranspVazia = tut2;
    a.MMSI = u("710000123");
}

void preencherFerrov(Tferrov &f)
{
    f.xPref = u("PRF01");
    f.dhTrem = QDateTime(QDate(2024, 12, 10), QTime(9, 15, 0));
    f.xOri = u("SPO");
    f.xDest = u("BHZ");
    // Has to equal the number of wagons the loop below adds.
    f.qVag = 2;
    for (int i = 1; i <= 2; ++i) {
        TvagCollectionItem *v = f.vag.New();
        v->pesoBC = 50.5;
        v->pesoR = 52.25;
        v->tpVag = u("HFE");
        v->serie = u("ABC");
        // The wagons get the numbers 1234561 and 1234562.
        v->nVag = 1234560 + i;
        v->nSeq = i;
        v->TU = 60;
    }
}

// The checks are non-fatal, so after a failure the rest of the row and the later rows still run.
// Every row needs an ajustar, because calling an empty std::function throws.
void conferirCasos(const std::vector<CasoBorda> &casos)
{
    Fuso fuso;
    for (const CasoBorda &c : casos) {
        SCOPED_TRACE(c.nome);
        // Declared before the writer built on it, so it is destroyed after it; a new pair per row
        // keeps changes from carrying over.
        TMDFe m;
        preencher(m);
        TMDFeW w(m);
        configurar(w);
        // Must come after preencher and configurar, which would overwrite the case's values, and
        // before the XML is generated.
        c.ajustar(m, w);
        EXPECT_EQ(w.GerarXml(), c.resultado) << alertas(w).toStdString();
        const QString xml = w.Gerador.ArquivoFormatoXML;
        for (const QString &t : c.contem)
            EXPECT_TRUE(xml.contains(t)) << t.toStdString() << "\n" << xml.toStdString();
        for (const QString &t : c.naoContem)
            EXPECT_FALSE(xml.contains(t)) << t.toStdString();
        // The search resumes after the last match: a text of length 3 found at 10 moves pos to 13,
        // so listing a text twice asks for two occurrences. A missing text leaves pos unchanged.
        qsizetype pos = 0;
        for (const QString &t : c.emOrdem) {
            const qsizetype p = xml.indexOf(t, pos);
            EXPECT_GE(p, 0) << "fora de ordem: " << t.toStdString() << "\n" << xml.toStdString();
            if (p >= 0)
                pos = p + t.size();
        }
        // Other alerts may be present too; totalDeAlertas is what fixes their number.
        for (const QString &a : c.alertas)
            EXPECT_TRUE(temAlerta(w, a)) << a.toStdString() << "\n" << alertas(w).toStdString();
        if (!c.inicio.isEmpty()) {
            EXPECT_TRUE(xml.startsWith(c.inicio)) << xml.left(200).toStdString();
        }
        // Zero or more turns this check on, and with it the demand for exactly one alert, so such
        // a row must also raise one.
        if (c.contagemInfMunCarrega >= 0) {
            EXPECT_EQ(xml.count(u("<infMunCarrega>")), c.contagemInfMunCarrega);
            EXPECT_EQ(w.Gerador.ListaDeAlertas.size(), 1) << alertas(w).toStdString();
        }
        for (const auto &[texto, vezes] : c.contagens)
            EXPECT_EQ(xml.count(texto), vezes) << texto.toStdString();
        // Zero is a real expectation, that there are no alerts; a negative value skips the check.
        if (c.totalDeAlertas >= 0) {
            EXPECT_EQ(w.Gerador.ListaDeAlertas.size(), c.totalDeAlertas) << alertas(w).toStdString();
        }
    }
}

} // namespace mdfeteste
