// The manifest reader: the writer's own manifests read back (every modal,
// indented or not, bare or with the protocol), the layout 1.00 rules, the
// frame errors, single elements read from edited documents and a long list
// of carried notes.
#include "exceptions.h"
#include "mdfemdfer.h"
#include "mdfemdfew.h"
#include "mdfemodelo.h"
#include "mdfew_fixture.h"

#include <QElapsedTimer>
#include <functional>
#include <iostream>

#include <gtest/gtest.h>

using namespace mdfeteste;

namespace {

// The model is taken by non-const reference because the writer stores the key and other values
// back into it. GerarXml's result is dropped on purpose of use: a manifest that raises alerts
// still yields its text here, so callers must assert on the text themselves.
QString escrever(TMDFe &m, bool identar, TVersaoMDFe versao = ve300)
{
    TMDFeW w(m);
    configurar(w);
    // Version and indentation are set after configurar, so they win over whatever it puts in the
    // same fields.
    w.VersaoDF = versao;
    w.Gerador.Opcoes.IdentarXML = identar;
    w.GerarXml();
    return w.Gerador.ArquivoFormatoXML;
}

void ler(TMDFe &m, const QString &xml)
{
    // The reader fills m in place, and nothing here empties it first; Leiaute100 depends on that.
    // A failed ASSERT leaves only this function, so the calling test is marked as failed but runs
    // on with a partly read model.
    TMDFeR r(m);
    r.Leitor.Arquivo = xml;
    ASSERT_TRUE(r.LerXml());
}

// The full road manifest, signed, with its QR code and its protocol.
void completo(TMDFe &m)
{
    preencher(m);
    assinar(m);
    m.infMDFeSupl.qrCodMDFe = u("https://dfe-portal.example.com/mdfe/qrCode?chMDFe=1&tpAmb=2");
    TProcMDFe &p = m.procMDFe;
    p.tpAmb = taHomologacao;
    p.verAplic = u("SVRS202401");
    // Hour, minute and second are all different and none is zero, so a swapped or dropped part of
    // the time shows up in CamposDaLeitura.
    p.dhRecbto = QDateTime(QDate(2024, 12, 10), QTime(10, 5, 7));
    p.nProt = u("935240000012345");
    p.digVal = u("n3XNbHh0L+3oXcR2Jx4v0d0m8lk=");
    p.cStat = 100;
    p.xMotivo = u("Autorizado o uso do MDF-e");
    p.Versao = u("3.00");
}

} // namespace

// What the writer wrote, read into an empty manifest and written again,
// gives the same text: every group, element and list is read back, the
// road seals included.
TEST(MDFeR, ManifestoDoEscritorLidoDeVolta)
{
    Fuso fuso;
    for (const TModalMDFe modal : {moRodoviario, moAereo, moAquaviario, moFerroviario})
        for (const bool identar : {false, true}) {
            SCOPED_TRACE(std::to_string(int(modal)) + (identar ? " identado" : " sem identacao"));
            TMDFe original;
            completo(original);
            // The modal is changed after completo, which fills one and the same model for all
            // four; this field then decides which modal group the writer puts into infModal.
            original.Ide.modal = modal;
            const QString xml = escrever(original, identar);
            // Guards the comparison at the end: without the mdfeProc wrapper the protocol would be
            // missing from both texts, and their equality would prove nothing about reading it.
            ASSERT_TRUE(xml.contains(u("<mdfeProc")));

            TMDFe lido;
            ler(lido, xml);
            // The count is asserted before the items are indexed, and the two numbers are compared
            // by position, so a reader that reversed the seals would fail too.
            if (modal == moRodoviario) {
                ASSERT_EQ(lido.rodo.lacRodo.Count(), 2);
                EXPECT_EQ(lido.rodo.lacRodo.Items(0)->nLacre, u("LR-001"));
                EXPECT_EQ(lido.rodo.lacRodo.Items(1)->nLacre, u("LR-002"));
            }
            // The second write builds the key again from the model that was read. A lost series,
            // number, date or cMDF would therefore change the Id as well as its own element.
            EXPECT_EQ(escrever(lido, identar), xml);
        }
}

// The fields the second write cannot show: the vehicles' own UF beside
// their owner's, the road's RNTRC and CIOT taken from the regulatory group,
// the protocol and the QR code without its CDATA wrapper.
TEST(MDFeR, CamposDaLeitura)
{
    Fuso fuso;
    for (const bool identar : {false, true}) {
        SCOPED_TRACE(identar ? "identado" : "sem identacao");
        TMDFe original;
        completo(original);
        TMDFe lido;
        ler(lido, escrever(original, identar));

        // The owner nested in the vehicle has a UF element of its own, so a search by tag name can
        // pick the wrong one. Each value is therefore checked in its own field.
        EXPECT_EQ(lido.rodo.veicTracao.UF, u("SP"));
        EXPECT_EQ(lido.rodo.veicTracao.prop.UF, original.rodo.veicTracao.prop.UF);
        ASSERT_EQ(lido.rodo.veicReboque.Count(), original.rodo.veicReboque.Count());
        for (int i = 0; i < lido.rodo.veicReboque.Count(); ++i) {
            // The original must hold a UF, otherwise two empty strings would compare equal and
            // hide a field that was never read.
            EXPECT_FALSE(original.rodo.veicReboque.Items(i)->UF.isEmpty());
            EXPECT_EQ(lido.rodo.veicReboque.Items(i)->UF, original.rodo.veicReboque.Items(i)->UF) << i;
        }
        // The road's two direct fields repeat values of infANTT: RNTRC as it stands and CIOT from
        // the first item of the list. The isEmpty checks rule out a match between two blanks.
        EXPECT_EQ(lido.rodo.RNTRC, lido.rodo.infANTT.RNTRC);
        EXPECT_FALSE(lido.rodo.RNTRC.isEmpty());
        EXPECT_EQ(lido.rodo.CIOT, lido.rodo.infANTT.infCIOT.Items(0)->CIOT);
        EXPECT_FALSE(lido.rodo.CIOT.isEmpty());
        // The address holds a bare "&" between its parameters, so this also shows that the content
        // of the CDATA section comes back unchanged.
        EXPECT_EQ(lido.infMDFeSupl.qrCodMDFe, original.infMDFeSupl.qrCodMDFe);
        EXPECT_EQ(lido.procMDFe.nProt, u("935240000012345"));
        EXPECT_EQ(lido.procMDFe.dhRecbto, QDateTime(QDate(2024, 12, 10), QTime(10, 5, 7)));
        // The Id on the right is the one the writer stored into original during escrever, so this
        // comparison only makes sense after that call.
        EXPECT_EQ(lido.signature.URI, u("#") + original.infMDFe.Id);
        EXPECT_EQ(lido.infMDFe.versao, 3.0);
    }
}

// Single elements of an edited manifest.
TEST(MDFeR, ElementosEditados)
{
    struct Caso
    {
        // Each case pairs an edit of the written text with the check of the model read from it;
        // the edit gets its own copy of the base and may change it freely.
        const char *nome;
        std::function<void(QString &)> editar;
        std::function<void(const TMDFe &)> conferir;
    };
    // The closure outlives this call, so it captures both pointers by value; they point to string
    // literals, which last as long as the program. The assertion proves that the fragment was
    // there, since otherwise an unchanged text could pass the check. Every occurrence is replaced,
    // not just the first.
    const auto trocar = [](const char *de, const char *para) {
        return [=](QString &x) {
            ASSERT_TRUE(x.contains(u(de))) << de;
            x.replace(u(de), u(para));
        };
    };
    const Caso casos[] = {
        {"dhEmi com fuso lido como hora local",
         trocar("2024-12-10T10:00:00-03:00", "2024-05-10T08:30:00-03:00"),
         [](const TMDFe &m) {
             EXPECT_EQ(m.Ide.dhEmi, QDateTime(QDate(2024, 5, 10), QTime(8, 30)));
             // QDateTime equality compares instants, so 11:30 UTC would also equal 08:30 at
             // -03:00. Checking the time spec makes sure that the value really is held as local
             // time.
             EXPECT_EQ(m.Ide.dhEmi.timeSpec(), Qt::LocalTime);
         }},
        {"qtdRat proprio 12.34567",
         [](QString &x) {
             // Cargo units and the transport unit around them both use qtdRat. Searching from the
             // end of the first cargo unit finds the transport unit's own element. If either
             // search fails, q is -1 and the single assertion stops the edit.
             const qsizetype p = x.indexOf(u("</infUnidCarga>"));
             const qsizetype q = x.indexOf(u("<qtdRat>1.50</qtdRat>"), p);
             ASSERT_GT(q, p);
             // 21 is the length of the element found: 8 for the opening tag, 4 for 1.50 and 9 for
             // the closing tag.
             x.replace(q, 21, u("<qtdRat>12.34567</qtdRat>"));
         },
         [](const TMDFe &m) {
             const auto *t = m.infDoc.infMunDescarga.Items(0)->infCTe.Items(0)->infUnidTransp.Items(0);
             // The share is rounded to four decimals, 12.34567 to 12.3457, while the cargo unit
             // inside keeps its own 2.
             EXPECT_DOUBLE_EQ(t->qtdRat, 12.3457);
             EXPECT_DOUBLE_EQ(t->infUnidCarga.Items(0)->qtdRat, 2);
         }},
        {"qtdRat so nas unidades de carga",
         [](QString &x) {
             const qsizetype p = x.indexOf(u("</infUnidCarga>"));
             const qsizetype q = x.indexOf(u("<qtdRat>1.50</qtdRat>"), p);
             ASSERT_GT(q, p);
             x.remove(q, 21);
         },
         [](const TMDFe &m) {
             const auto *t = m.infDoc.infMunDescarga.Items(0)->infCTe.Items(0)->infUnidTransp.Items(0);
             // With its own element gone the transport unit must read 0; a search through its
             // whole text would wrongly return the 2 of the cargo unit.
             EXPECT_EQ(t->qtdRat, 0);
             EXPECT_DOUBLE_EQ(t->infUnidCarga.Items(0)->qtdRat, 2);
         }},
        {"qtdRat empate para o par",
         trocar("<qtdRat>1.50</qtdRat></infUnidTransp>", "<qtdRat>1.00005</qtdRat></infUnidTransp>"),
         [](const TMDFe &m) {
             const auto *t = m.infDoc.infMunDescarga.Items(1)->infCTe.Items(0)->infUnidTransp.Items(0);
             // 1.00005 lies halfway between 1.0000 and 1.0001; the tie goes to the even last
             // digit, so the result is 1.0000.
             EXPECT_DOUBLE_EQ(t->qtdRat, 1.0);
         }},
        {"indCanalVerde ausente", trocar("<indCanalVerde>1</indCanalVerde>", ""),
         [](const TMDFe &m) { EXPECT_EQ(m.Ide.indCanalVerde, indNao); }},
        {"CNPJPg e CPFPg", trocar("</CNPJPg>", "</CNPJPg><CPFPg>52998224725</CPFPg>"),
         [](const TMDFe &m) { EXPECT_EQ(m.rodo.infANTT.valePed.disp.Items(0)->CNPJPg.size(), 14); }},
        {"codigo desconhecido da o primeiro valor", trocar("<tpCarga>05</tpCarga>", "<tpCarga>77</tpCarga>"),
         [](const TMDFe &m) { EXPECT_EQ(m.prodPred.tpCarga, tcaGranelSolido); }},
        {"textos com escapes desfeitos uma vez",
         trocar("<infCpl>CARGA DE EQUIPAMENTOS</infCpl>", "<infCpl>A &amp;amp; B &lt;C&gt;</infCpl>"),
         [](const TMDFe &m) { EXPECT_EQ(m.infAdic.infCpl, u("A &amp; B <C>")); }},
        {"veicPrincipal no lugar de veicTracao",
         [](QString &x) {
             x.replace(u("<veicTracao>"), u("<veicPrincipal>"));
             x.replace(u("</veicTracao>"), u("</veicPrincipal>"));
         },
         [](const TMDFe &m) {
             EXPECT_EQ(m.rodo.veicTracao.placa, u("ABC1D23"));
             EXPECT_EQ(m.rodo.veicTracao.UF, u("SP"));
             EXPECT_EQ(m.rodo.veicTracao.condutor.Count(), 3);
         }},
    };
    Fuso fuso;
    TMDFe original;
    preencher(original);
    // The indicator is switched on so that its element is in the base text; the case that removes
    // it would otherwise fail in trocar, and indNao would prove nothing.
    original.Ide.indCanalVerde = indSim;
    // Written without indentation because some edits match neighbouring tags as one string, such
    // as a closing qtdRat followed directly by the closing infUnidTransp.
    const QString base = escrever(original, false);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        QString xml = base;
        c.editar(xml);
        TMDFe lido;
        ler(lido, xml);
        c.conferir(lido);
    }
}

// A layout 1.00 manifest: the toll voucher under the road modal; insurance,
// product, regulatory group, reshipment and dangerous goods are not read,
// even when they stand in the text, and the insurance list keeps its items.
TEST(MDFeR, Leiaute100)
{
    Fuso fuso;
    TMDFe original;
    preencher(original);
    // In layout 1.00 these two stand directly under rodo, as does the voucher added below, so they
    // are set there and not in infANTT.
    original.rodo.RNTRC = u("12345678");
    original.rodo.CIOT = u("123456789012");
    TdispCollectionItem *d = original.rodo.valePed.disp.New();
    d->CNPJForn = u("11444777000161");
    d->CNPJPg = u("11222333000181");
    d->nCompra = u("777");
    QString xml = escrever(original, false, ve100);
    // The version in the text is what the reader goes by, so the test makes sure that it is 1.00
    // before relying on the rules below.
    ASSERT_TRUE(xml.contains(u("versao=\"1.00\"")));
    // Groups of 3.00 planted into the 1.00 text.
    xml.replace(u("</infDoc>"),
                u("</infDoc><seg><nApol>X</nApol></seg><prodPred><xProd>Y</xProd></prodPred>"));
    // Each CT-e gets the indicator, so a reader that ignored the version would return "1" where an
    // empty value is expected below.
    xml.replace(u("<chCTe>"), u("<indReentrega>1</indReentrega><chCTe>"));

    TMDFe lido;
    // One item is put in before reading to tell apart two outcomes: a reader that cleared the list
    // would leave 0 items, and one that read the planted group would bring in policy X.
    lido.seg.New()->nApol = u("JA ESTAVA");
    ler(lido, xml);
    EXPECT_EQ(lido.infMDFe.versao, 1.0);
    EXPECT_EQ(lido.rodo.RNTRC, u("12345678"));
    EXPECT_EQ(lido.rodo.CIOT, u("123456789012"));
    ASSERT_EQ(lido.rodo.valePed.disp.Count(), 1);
    EXPECT_EQ(lido.rodo.valePed.disp.Items(0)->nCompra, u("777"));
    EXPECT_EQ(lido.rodo.valePed.disp.Items(0)->CNPJPg, u("11222333000181"));
    EXPECT_EQ(lido.rodo.infANTT.infCIOT.Count(), 0);
    EXPECT_EQ(lido.rodo.infANTT.RNTRC, QString());
    ASSERT_EQ(lido.seg.Count(), 1);
    EXPECT_EQ(lido.seg.Items(0)->nApol, u("JA ESTAVA"));
    EXPECT_TRUE(lido.prodPred.xProd.isEmpty());
    EXPECT_TRUE(lido.infDoc.infMunDescarga.Items(0)->infCTe.Items(0)->indReentrega.isEmpty());
    // The 1.00 text carries no tpTransp, so the field ends at its "none" value.
    EXPECT_EQ(lido.Ide.tpTransp, ttNenhum);
}

// The two frame errors, and the date conversion error; nothing else raises.
TEST(MDFeR, ErrosDaMoldura)
{
    struct Caso
    {
        const char *nome;
        const char *xml;
        // A "?" asks for an exception of some kind without comparing its text. The null test must
        // come first in the loop, because the "?" test dereferences this pointer.
        const char *mensagem; // nullptr: read without an exception
        const char *id;       // the Id set before the error
    };
    const Caso casos[] = {
        {"mdfeProc sem infMDFe", "<mdfeProc versao=\"3.00\"><protMDFe/></mdfeProc>",
         "Não encontrei o atributo: Id", ""},
        {"Id sem digito", "<MDFe><infMDFe Id=\"MDFe\" versao=\"3.00\"></infMDFe></MDFe>",
         "Não encontrei o atributo: Id", "MDFe"},
        {"versao ilegivel", "<MDFe><infMDFe Id=\"MDFe35\" versao=\"x\"></infMDFe></MDFe>",
         "Não encontrei o atributo: versao", "MDFe35"},
        {"versao ausente", "<MDFe><infMDFe Id=\"MDFe35\"></infMDFe></MDFe>",
         "Não encontrei o atributo: versao", "MDFe35"},
        {"versao com virgula e campos estranhos",
         "<MDFe><infMDFe Id=\"MDFe35\" versao=\"3,00\"><ide><cUF>xx</cUF><serie>1a</serie></ide>"
         "<tot><vCarga>abc</vCarga></tot></infMDFe></MDFe>",
         nullptr, "MDFe35"},
        {"data fora do padrao",
         "<MDFe><infMDFe Id=\"MDFe35\" versao=\"3.00\"><ide><dhEmi>ontem</dhEmi></ide></infMDFe></MDFe>", "?",
         "MDFe35"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TMDFe m;
        TMDFeR r(m);
        r.Leitor.Arquivo = u(c.xml);
        if (!c.mensagem) {
            EXPECT_TRUE(r.LerXml());
            // A decimal comma is accepted, so "3,00" gives 3.0, and the unreadable cUF, serie and
            // vCarga of the same text raise nothing.
            EXPECT_EQ(m.infMDFe.versao, 3.0);
        } else if (*c.mensagem == '?') {
            EXPECT_THROW(r.LerXml(), std::exception);
        } else {
            try {
                r.LerXml();
                ADD_FAILURE() << "sem exceção";
            } catch (const rtl::Exception &e) {
                // Only rtl::Exception is caught, so an exception of another type escapes the block
                // and fails the test.
                EXPECT_EQ(e.message(), u(c.mensagem));
            }
        }
        // The Id is stored before it is judged and before the version is read: "MDFe" without
        // digits is rejected yet stays in the model, and a bad versao leaves "MDFe35" behind.
        EXPECT_EQ(m.infMDFe.Id, u(c.id));
    }
}

// 2,000 carried notes are read in one pass over the list; the time is
// printed beside the time of cutting each note by its number from the start.
TEST(MDFeR, DoisMilChavesDeNFe)
{
    Fuso fuso;
    TMDFe original;
    preencher(original);
    // The writer puts out infNFe for this kind of issuer; the fixture's default kind writes only
    // CT-e.
    original.Ide.tpEmit = temCargaPropria;
    // The fixture's municipalities go, so the one added next is item 0 of the model and the first
    // one the extraction below finds.
    original.infDoc.infMunDescarga.Clear();
    TinfMunDescargaCollectionItem *mun = original.infDoc.infMunDescarga.New();
    mun->cMunDescarga = 3106200;
    mun->xMunDescarga = u("BELO HORIZONTE");
    constexpr int kNotas = 2000;
    for (int i = 1; i <= kNotas; ++i)
        mun->infNFe.New()->chNFe = chave(55, i);
    const QString xml = escrever(original, true);

    QElapsedTimer t;
    t.start();
    TMDFe lido;
    ler(lido, xml);
    const qint64 umaPassada = t.elapsed();
    ASSERT_EQ(lido.infDoc.infMunDescarga.Items(0)->infNFe.Count(), kNotas);
    // The last key is compared as well as the count, which would not reveal items shifted or read
    // twice.
    EXPECT_EQ(lido.infDoc.infMunDescarga.Items(0)->infNFe.Items(kNotas - 1)->chNFe, chave(55, kNotas));

    // The same list cut item by item from the start of the municipality.
    TLeitor L;
    L.Arquivo = xml;
    // The levels must be cut in this order, since each one searches within the text the level
    // above has left in L.
    L.rExtrai(1, u("infDoc"));
    L.rExtrai(2, u("infMunDescarga"));
    t.restart();
    int n = 0;
    // Items are numbered from 1, and the first empty result ends the loop: the request for item
    // 2001 finds nothing, so n stays at 2000. Starting over for each item means passing about
    // 2,001,000 items in all.
    while (!L.rExtrai(3, u("infNFe"), QString(), n + 1).isEmpty())
        ++n;
    const qint64 busca = t.elapsed();
    EXPECT_EQ(n, kNotas);
    std::cout << "[ 2000 NF-e ] leitura do manifesto: " << umaPassada
              << " ms; busca do n-esimo item desde o inicio: " << busca << " ms" << std::endl;
    // Only the single pass has a limit, in wall-clock milliseconds; the other time is just
    // printed.
    EXPECT_LT(umaPassada, 2000);
}
