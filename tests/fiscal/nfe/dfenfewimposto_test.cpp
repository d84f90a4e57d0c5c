// The NF-e writer's tax groups: the ICMS element of every situation, regime
// and layout as one golden table, checked against the official 4.00 schema
// inside a complete document; the traps of the ICMS rows spelled out; the
// other item taxes as a table of cases; obsItem and its attribute escaping.
//
// The ICMS golden table (testdata/icms_casos.txt) is generated from the cases
// below, whose inputs fill every field the ICMS rows read:
//   cd build && VX_REGRAVAR_ESPERADOS=1 ./bin/test_nfe --gtest_filter='DfeNFeWImposto.ICMSTabelaDeCasos'
// then read the diff before committing it.
#include "tests/fiscal/nfe/nfew_suporte.h"

#include "dfeleitor.h"

#include <QXmlStreamReader>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace nfewteste;

// Options with the read-only switches set, for the cases that need them.
class OpcoesTeste : public dfenfew::TGeradorOpcoes
{
  public:
    // The two switches are inherited members, so they are assigned in the body: a constructor's
    // initialiser list cannot name members of a base class. Cases use the object as w.Opcoes =
    // OpcoesTeste(...), which replaces the whole set of options and not just these two, so any
    // other option a case needs has to be set after that assignment.
    OpcoesTeste(bool ipiNaoTributado, bool listaServicos)
    {
        m_gerarTagIPIparaNaoTributado = ipiNaoTributado;
        m_validarListaServicos = listaServicos;
    }
};

// The "ICMS" element of the first item.
QString fragmentoICMS(const QString &xml)
{
    // The child of a situation without a suffix is an "ICMS" too: the
    // element ends at the last end tag before the end of imposto.
    const qsizetype i = xml.indexOf(u("<ICMS>"));
    // The search runs backwards from the first closing imposto, which keeps the result inside the
    // first item. Searching forwards would stop at the inner closing tag of a child that is itself
    // named ICMS and cut the fragment short.
    const qsizetype f = xml.lastIndexOf(u("</ICMS>"), xml.indexOf(u("</imposto>")));
    // The 7 is the length of the closing tag, so the fragment includes it. An item without the
    // group, such as one taxed by ISSQN, gives an empty string instead of a slice taken from bad
    // positions.
    return i < 0 || f < i ? QString() : xml.mid(i, f + 7 - i);
}

// Every field the ICMS rows read, each decimal with a value of its own so
// that a leaf written from the wrong field shows in the golden table.
void preencherICMS(TICMS &icms)
{
    using M = rtl::Currency TICMS::*;
    // The position in this list decides the value: pRedBC gets 1.01, vBC 2.02, pICMS 3.03, and so
    // on up to 48.48 for the last of the 48 entries. Inserting or reordering an entry changes the
    // numbers of all that follow it in the expected file, so a new field is best added at the end.
    const M campos[] = {
        &TICMS::pRedBC,
        &TICMS::vBC,
        &TICMS::pICMS,
        &TICMS::vICMS,
        &TICMS::pMVAST,
        &TICMS::pRedBCST,
        &TICMS::vBCST,
        &TICMS::pICMSST,
        &TICMS::vICMSST,
        &TICMS::pBCOp,
        &TICMS::vBCSTRet,
        &TICMS::vICMSSTRet,
        &TICMS::pCredSN,
        &TICMS::vCredICMSSN,
        &TICMS::vBCSTDest,
        &TICMS::vICMSSTDest,
        &TICMS::vICMSDeson,
        &TICMS::vICMSOp,
        &TICMS::pDif,
        &TICMS::vICMSDif,
        &TICMS::vBCFCP,
        &TICMS::pFCP,
        &TICMS::vFCP,
        &TICMS::vBCFCPST,
        &TICMS::pFCPST,
        &TICMS::vFCPST,
        &TICMS::vBCFCPSTRet,
        &TICMS::pFCPSTRet,
        &TICMS::vFCPSTRet,
        &TICMS::pST,
        &TICMS::pRedBCEfet,
        &TICMS::vBCEfet,
        &TICMS::pICMSEfet,
        &TICMS::vICMSEfet,
        &TICMS::vICMSSubstituto,
        &TICMS::vICMSSTDeson,
        &TICMS::vFCPDif,
        &TICMS::vFCPEfet,
        &TICMS::pFCPDif,
        &TICMS::vICMSMono,
        &TICMS::vICMSMonoReten,
        &TICMS::vICMSMonoDif,
        &TICMS::vICMSMonoRet,
        &TICMS::qBCMono,
        &TICMS::qBCMonoReten,
        &TICMS::pRedAdRem,
        &TICMS::vICMSMonoOp,
        &TICMS::qBCMonoRet,
    };
    // Counting starts at 1 so that the first field is not zero; a zero would look the same as a
    // field that was left unfilled.
    int n = 1;
    for (M m : campos) {
        // Steps of 1.01 keep every value distinct and within two decimals, so a two-decimal leaf
        // and a four-decimal leaf both show which field they came from: vICMS is 4.04 and pBCOp is
        // 10.10.
        icms.*m = c(n * 1.01);
        ++n;
    }
    // The ad rem rates hold five digits at most.
    icms.adRemICMS = c(1.2345);
    icms.adRemICMSReten = c(2.3456);
    icms.adRemICMSRet = c(3.4567);
    // The enumerations and texts are set by hand because the loop goes through pointers to
    // Currency members and cannot reach them. CST and CSOSN are left out on purpose: escreverCaso
    // sets them from the case.
    icms.orig = orig2;
    icms.modBC = mbc3;
    icms.modBCST = mbst4;
    icms.motDesICMS = mdi9;
    icms.motDesICMSST = mdi3;
    icms.indDeduzDeson = iexSim;
    icms.motRedAdRem = mrOutros;
    icms.UFST = u("MG");
    icms.cBenefRBC = u("MG123456");
}

// One document to write, as plain data. It is an aggregate, so the order of the members is the
// order of the values in every initialiser below, and a case with nothing to adjust may stop after
// cheio.
struct CasoICMS
{
    // Becomes the heading of the case's block in the expected file, so renaming a case changes
    // that file too.
    std::string nome;
    double versao;
    TdfeCRT crt;
    TdfeCSTICMS cst;
    TdfeCSOSN csosn;
    bool cheio; // every field filled
    // Runs after the document is filled and the writer is built, just before writing, so it can
    // override any field and also set the writer's options. It is null for most cases and has to
    // be tested before the call.
    std::function<void(TNFe &, TNFeW &, TICMS &)> ajustar = nullptr;
};

// Indexed by the numeric value of TdfeCSTICMS, with 25 names for the values from 0 to cst61. The
// order must follow the enumeration: a value inserted there without a name here would label the
// later cases wrongly and read past the end of the array.
const char *const kNomesCST[] = {"00", "10", "20",    "30", "40", "41",     "45",     "50",    "51",
                                 "60", "70", "80",    "81", "90", "10part", "90part", "41rep", "vazio",
                                 "91", "SN", "60rep", "02", "15", "53",     "61"};
// Indexed by the numeric value of TdfeCSOSN in the same way, with 11 names from csosnVazio to
// csosn900.
const char *const kNomesCSOSN[] = {"vazio", "101", "102", "103", "201", "202",
                                   "203",   "300", "400", "500", "900"};

// Fixed notation with two decimals turns 4.00 into "4.00" and 3.10 into "3.10", so the names in
// the expected file keep the form in which the layouts are known.
std::string textoVersao(double v)
{
    return QString::number(v, 'f', 2).toStdString();
}

// Builds the list shared by the golden table and the schema test. The loops give 40 cases for each
// combination of layout and filling (25 CST, 11 CSOSN and 4 single-phase ones), five combinations
// in all, and 14 hand-written cases follow. The order of the list is the order of the expected
// file, so new cases belong at the end to keep the diff small.
std::vector<CasoICMS> casosICMS()
{
    std::vector<CasoICMS> casos;
    // Every situation of each regime at 4.00, filled and empty; the older
    // layouts filled.
    for (double versao : {4.00, 3.10, 3.00, 2.00}) {
        for (bool cheio : {true, false}) {
            // Leaves five combinations out of eight: 4.00 filled and empty, then 3.10, 3.00 and
            // 2.00 filled.
            if (!cheio && versao < 4)
                continue;
            // Starts with a space because it is appended straight to the situation's name, giving
            // for example "CST 00 regime normal 4.00 cheio".
            const std::string sufixo = " " + textoVersao(versao) + (cheio ? " cheio" : " zerado");
            // Under the normal regime the CST alone picks the situation, so CSOSN stays at its
            // empty value. The loop covers the whole enumeration, including the values that have
            // no proper element, so that their output is recorded as well.
            for (int i = 0; i <= int(cst61); ++i)
                casos.push_back({"CST " + std::string(kNomesCST[i]) + " regime normal" + sufixo, versao, crt3,
                                 TdfeCSTICMS(i), csosnVazio, cheio});
            // For a Simples issuer the roles are swapped: CST is held at cstSN and the CSOSN
            // varies.
            for (int i = 0; i <= int(csosn900); ++i)
                casos.push_back({"CSOSN " + std::string(kNomesCSOSN[i]) + " Simples" + sufixo, versao, crt1,
                                 cstSN, TdfeCSOSN(i), cheio});
            // These four situations are written by CST even when the issuer is in Simples. The
            // csosn101 is there to show that a filled CSOSN does not pull the item into the ICMSSN
            // group; ICMSArmadilhas spells out the expected text for cst02.
            for (TdfeCSTICMS cst : {cst02, cst15, cst53, cst61})
                casos.push_back({"CST " + std::string(kNomesCST[cst]) + " monofasico do Simples" + sufixo,
                                 versao, crt1, cst, csosn101, cheio});
        }
    }

    // The edge cases of the rows.
    casos.push_back({"ICMS00 com pFCP 2 e vFCP 0", 4.00, crt3, cst00, csosnVazio, false,
                     [](TNFe &, TNFeW &, TICMS &i) { i.pFCP = c(2); }});
    // Only pMVAST and the two exemption amounts are filled here, with vBC and vBCST at zero, so
    // the row records what becomes of those values when the bases next to them are zero.
    casos.push_back({"ICMS90 com as bases zeradas e desoneracao", 4.00, crt3, cst90, csosnVazio, false,
                     [](TNFe &, TNFeW &, TICMS &i) {
                         i.pMVAST = c(40);
                         i.vICMSDeson = c(5);
                         i.vICMSSTDeson = c(6);
                     }});
    // The option belongs to the writer and not to the document, which is why the adjustment
    // receives w. The remaining cases on 938 and 906 work in the same way.
    casos.push_back({"ICMS60 zerado forcando 938 sempre", 4.00, crt3, cst60, csosnVazio, false,
                     [](TNFe &, TNFeW &w, TICMS &) { w.Opcoes.ForcarGerarTagRejeicao938 = fgtSempre; }});
    // The environment of the document is not touched here: the case depends on preencher producing
    // a production document, and would stop testing what its name says if that default changed.
    casos.push_back({"ICMS60 zerado forcando 938 so em homologacao, documento de producao", 4.00, crt3, cst60,
                     csosnVazio, false, [](TNFe &, TNFeW &w, TICMS &) {
                         w.Opcoes.ForcarGerarTagRejeicao938 = fgtSomenteHomologacao;
                     }});
    casos.push_back({"ICMS60 zerado forcando 906 com consumidor final", 4.00, crt3, cst60, csosnVazio, false,
                     [](TNFe &, TNFeW &w, TICMS &) { w.Opcoes.ForcarGerarTagRejeicao906 = fgtSempre; }});
    // Differs from the case before it in indFinal alone, so any difference between the two blocks
    // of the expected file comes from that field.
    casos.push_back({"ICMS60 zerado forcando 906 sem consumidor final", 4.00, crt3, cst60, csosnVazio, false,
                     [](TNFe &n, TNFeW &w, TICMS &) {
                         w.Opcoes.ForcarGerarTagRejeicao906 = fgtSempre;
                         n.Ide.indFinal = ifin0;
                     }});
    // cst41rep goes to the ICMSST element in 4.00, so this repeats the two forced options on a
    // different row from that of cst60.
    casos.push_back({"ICMSST zerado forcando 938 e 906", 4.00, crt3, cst41rep, csosnVazio, false,
                     [](TNFe &, TNFeW &w, TICMS &) {
                         w.Opcoes.ForcarGerarTagRejeicao938 = fgtSempre;
                         w.Opcoes.ForcarGerarTagRejeicao906 = fgtSempre;
                     }});
    // The counterpart in the Simples regime: CSOSN 500 takes both forced options through the
    // ICMSSN rows.
    casos.push_back({"ICMSSN500 zerado forcando 938 e 906", 4.00, crt1, cstSN, csosn500, false,
                     [](TNFe &, TNFeW &w, TICMS &) {
                         w.Opcoes.ForcarGerarTagRejeicao938 = fgtSempre;
                         w.Opcoes.ForcarGerarTagRejeicao906 = fgtSempre;
                     }});
    casos.push_back({"ICMSPart com UFST vazia", 4.00, crt3, cst90part, csosnVazio, false,
                     [](TNFe &, TNFeW &, TICMS &i) { i.pBCOp = c(50); }});
    casos.push_back({"ICMS51 com modBC vazio", 4.00, crt3, cst51, csosnVazio, false,
                     [](TNFe &, TNFeW &, TICMS &i) { i.modBC = mbcVazio; }});
    // A negative percentage is neither zero nor a normal value, so it shows how the condition on
    // pRedAdRem treats anything other than zero.
    casos.push_back({"ICMS15 com pRedAdRem negativo", 4.00, crt3, cst15, csosnVazio, false,
                     [](TNFe &, TNFeW &, TICMS &i) { i.pRedAdRem = c(-5); }});
    // Ten needs two digits before the decimal point, so with four decimals it has six digits and
    // goes over the limit of five. The value is still written, and the alert lands in the same
    // block of the table.
    casos.push_back({"ICMS02 com adRemICMS 10", 4.00, crt3, cst02, csosnVazio, false,
                     [](TNFe &, TNFeW &, TICMS &i) { i.adRemICMS = c(10); }});
    // Uses layout 3.00 because the row for the exempt situations depends on the version; vICMS and
    // the reason are both filled so that the older form has something to write.
    casos.push_back({"ICMS40 antes de 3.10 com vICMS", 3.00, crt3, cst40, csosnVazio, false,
                     [](TNFe &, TNFeW &, TICMS &i) {
                         i.vICMS = c(7);
                         i.motDesICMS = mdi7;
                     }});
    // The only case below 2.00. It is filled, and its version keeps it out of the schema test.
    casos.push_back({"ICMS60 de 1.10", 1.10, crt3, cst60, csosnVazio, true});
    return casos;
}

// Writes the case's document; w is set up by the case before writing.
void escreverCaso(const CasoICMS &caso, TNFe &nfe, std::unique_ptr<TNFeW> &w, bool completo)
{
    // Has to come first: it fills the whole document, including the first item, and the lines
    // below then override parts of it. The reference to the item's ICMS is taken only after the
    // item exists.
    preencher(nfe, caso.versao);
    nfe.Emit.CRT = caso.crt;
    TICMS &icms = nfe.Det.Items(0)->Imposto.ICMS;
    if (caso.cheio)
        preencherICMS(icms);
    // Set outside the block above so that empty cases get their situation too; preencherICMS
    // leaves both fields alone.
    icms.CST = caso.cst;
    icms.CSOSN = caso.csosn;
    // The schema demands a signature group, so a document meant for validation gets fixed Base64
    // texts. They only have to match the types of the schema, since no test here verifies a
    // signature. The golden table passes false because it looks at the ICMS fragment alone.
    if (completo) {
        nfe.Signature.DigestValue = u("q7dsEJxXS6KeSFrtN5nIGnE1LsE=");
        nfe.Signature.SignatureValue = u("c2lnbmF0dXJlIG9mIGEgdGVzdCBkb2N1bWVudA==");
        nfe.Signature.X509Certificate = u("Y2VydGlmaWNhdGUgb2YgYSB0ZXN0IGRvY3VtZW50");
    }
    // The writer keeps working on the caller's nfe instead of on a copy: changes made by the
    // adjustment below still reach the output. The caller therefore owns both objects and declares
    // nfe first, so that it outlives the writer.
    w = std::make_unique<TNFeW>(nfe);
    // Calling an empty std::function throws std::bad_function_call, hence the test.
    if (caso.ajustar)
        caso.ajustar(nfe, *w, icms);
    // The text and the alerts are left in w->Gerador, where the callers read them; that is why the
    // writer is handed back through the parameter.
    w->GerarXml();
}

TEST(DfeNFeWImposto, ICMSTabelaDeCasos)
{
    // Needs a name: it must live until the end of the test, and an unnamed temporary would be
    // destroyed at the end of this line.
    FusoFixo fuso;
    QString tabela;
    for (const CasoICMS &caso : casosICMS()) {
        // A new document and writer for each case, so that no field, option or alert carries over
        // from one case to the next.
        TNFe nfe;
        std::unique_ptr<TNFeW> w;
        escreverCaso(caso, nfe, w, false);
        // Each block is a heading, the ICMS fragment and then one line for each alert, so a
        // changed alert shows in the diff just like a changed element.
        tabela += u("== %1 ==\n").arg(QString::fromStdString(caso.nome));
        tabela += fragmentoICMS(w->Gerador.ArquivoFormatoXML) + u("\n");
        for (const QString &a : w->Gerador.ListaDeAlertas)
            tabela += a + u("\n");
    }
    // The helper returns an empty string when the table matches and a description otherwise;
    // comparing with "" makes the failure message print that description.
    EXPECT_EQ(conferirEsperado(u("icms_casos.txt"), tabela).toStdString(), "");
}

// Every filled 4.00 case, in a document completed with valid groups of the
// other writers, passes the official schema.
TEST(DfeNFeWImposto, ICMSCheioNoEsquema)
{
    FusoFixo fuso;
    for (const CasoICMS &caso : casosICMS()) {
        // Keeps the filled 4.00 cases, 40 of them before the exclusions below. The hand-written
        // cases drop out here because at 4.00 they are all marked as not filled. Comparing the
        // doubles exactly works since both come from the same literal with no arithmetic between.
        if (caso.versao != 4.00 || !caso.cheio)
            continue;
        // These children exist in the regime-normal path only as empty
        // placeholders, which no schema accepts.
        if (caso.crt == crt3 && (caso.cst == cst45 || caso.cst == cstVazio || caso.cst == cst91 ||
                                 caso.cst == cstSN || caso.cst == cst80 || caso.cst == cst81))
            continue;
        // Without a CSOSN the writer produces an empty CSOSN element and an alert, as
        // ICMSArmadilhas shows. With the six situations skipped above, this leaves 33 documents to
        // validate.
        if (caso.crt == crt1 && caso.cst == cstSN && caso.csosn == csosnVazio)
            continue;
        SCOPED_TRACE(caso.nome);
        TNFe nfe;
        std::unique_ptr<TNFeW> w;
        escreverCaso(caso, nfe, w, true);
        // Checked apart from the schema because the two are independent: the writer's own limits
        // could raise an alert on a document that the schema accepts.
        EXPECT_TRUE(w->Gerador.ListaDeAlertas.isEmpty())
            << w->Gerador.ListaDeAlertas.join(u("\n")).toStdString();
        EXPECT_EQ(errosDeEsquema(w->Gerador.ArquivoFormatoXML, u("schemas/nfe/nfe_v4.00.xsd")).toStdString(),
                  "");
    }
}

// The traps of the rows, spelled out rather than only kept in the golden table.
TEST(DfeNFeWImposto, ICMSArmadilhas)
{
    FusoFixo fuso;
    // A case together with its expected output, written out in full so that the rule can be read
    // here. The expected text is searched for as a substring, so an entry may give the whole ICMS
    // element or just a few neighbouring leaves; the alerts must match completely.
    struct Armadilha
    {
        const char *nome;
        // Its own name stays empty, because escreverCaso does not read it and failures are
        // labelled with the outer nome.
        CasoICMS caso;
        const char *icms;
        std::vector<std::string> alertas;
    };
    const Armadilha casos[] = {
        {"CST 02 de emitente do Simples fica no grupo de regime normal",
         {"", 4.00, crt1, cst02, csosn101, false},
         "<ICMS><ICMS02><orig>0</orig><CST>02</CST><adRemICMS>0.0000</adRemICMS><vICMSMono>0.00</vICMSMono>"
         "</ICMS02></ICMS>",
         {}},
        {"60rep em 3.10 e ICMS60 com as linhas de ICMSST",
         {"", 3.10, crt3, cst60rep, csosnVazio, false},
         "<ICMS><ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>0.00</vBCSTRet><vICMSSTRet>0.00</vICMSSTRet>"
         "<vBCSTDest>0.00</vBCSTDest><vICMSSTDest>0.00</vICMSSTDest></ICMS60></ICMS>",
         {}},
        {"60rep em 4.00 e ICMSST",
         {"", 4.00, crt3, cst60rep, csosnVazio, false},
         "<ICMS><ICMSST><orig>0</orig><CST>60</CST><vBCSTRet>0.00</vBCSTRet><vICMSSTRet>0.00</vICMSSTRet>"
         "<vBCSTDest>0.00</vBCSTDest><vICMSSTDest>0.00</vICMSSTDest></ICMSST></ICMS>",
         {}},
        {"pFCP 2 com vFCP 0 e nunca vBCFCP no ICMS00",
         {"", 4.00, crt3, cst00, csosnVazio, false, [](TNFe &, TNFeW &, TICMS &i) { i.pFCP = c(2); }},
         "<ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>0</modBC><vBC>0.00</vBC><pICMS>0.0000</pICMS>"
         "<vICMS>0.00</vICMS><pFCP>2.0000</pFCP><vFCP>0.00</vFCP></ICMS00></ICMS>",
         {}},
        {"pMVAST do ICMS90 com duas casas em 4.00",
         {"", 4.00, crt3, cst90, csosnVazio, false,
          [](TNFe &, TNFeW &, TICMS &i) {
              // A non-zero vBCST brings in the ST leaves while vBC stays zero and its leaves are
              // left out. With 40.5 the row gives 40.50 here, against 40.5000 in the ICMS70 case
              // that follows: the same field has a different number of decimals in the two rows.
              i.vBCST = c(100);
              i.pMVAST = c(40.5);
          }},
         "<ICMS><ICMS90><orig>0</orig><CST>90</CST><modBCST>0</modBCST><pMVAST>40.50</pMVAST><vBCST>100.00</"
         "vBCST>"
         "<pICMSST>0.0000</pICMSST><vICMSST>0.00</vICMSST></ICMS90></ICMS>",
         {}},
        {"pMVAST do ICMS70 no formato de percentual",
         {"", 4.00, crt3, cst70, csosnVazio, false, [](TNFe &, TNFeW &, TICMS &i) { i.pMVAST = c(40.5); }},
         "<modBCST>0</modBCST><pMVAST>40.5000</pMVAST><vBCST>0.00</vBCST>",
         {}},
        {"adRemICMS de 10 passa de cinco digitos",
         {"", 4.00, crt3, cst02, csosnVazio, false, [](TNFe &, TNFeW &, TICMS &i) { i.adRemICMS = c(10); }},
         "<adRemICMS>10.0000</adRemICMS>",
         {"TAG:<det nItem=\"1\"><imposto><ICMS><ICMS02> ID:N15/adRemICMS(Alíquota ad rem do imposto) - "
          "Tamanho "
          "maior que o máximo permitido [10]."}},
        {"CSOSN vazio",
         {"", 4.00, crt1, cstSN, csosnVazio, false},
         "<ICMS><ICMSSN><orig>0</orig><CSOSN/></ICMSSN></ICMS>",
         {"TAG:<det nItem=\"1\"><imposto><ICMS><ICMSSN> ID:N12a/CSOSN(Código de Situação da Operação – "
          "Simples "
          "Nacional) - Nenhum valor informado."}},
        {"ICMSPart com UFST vazia",
         {"", 4.00, crt3, cst90part, csosnVazio, false, [](TNFe &, TNFeW &, TICMS &i) { i.pBCOp = c(50); }},
         "<ICMS><ICMSPart><orig>0</orig><CST>90</CST><pBCOp>50.0000</pBCOp><UFST/></ICMSPart></ICMS>",
         {"TAG:<det nItem=\"1\"><imposto><ICMS><ICMSPart> ID:N24/UFST(UF para qual é devido o ICMS ST) - "
          "Nenhum "
          "valor informado."}},
    };
    for (const Armadilha &a : casos) {
        SCOPED_TRACE(a.nome);
        TNFe nfe;
        std::unique_ptr<TNFeW> w;
        escreverCaso(a.caso, nfe, w, false);
        const QString icms = fragmentoICMS(w->Gerador.ArquivoFormatoXML);
        EXPECT_TRUE(icms.contains(u(a.icms))) << icms.toStdString();
        std::vector<std::string> obtidos;
        for (const QString &al : w->Gerador.ListaDeAlertas)
            obtidos.push_back(al.toStdString());
        // Compares the whole list, order included, so an unexpected extra alert fails the case as
        // much as a missing one. An empty list states that the writer must stay silent.
        EXPECT_EQ(obtidos, a.alertas);
    }
}

TEST(DfeNFeWImposto, SufixoGrupoICMSPorVersao)
{
    TNFe nfe;
    TNFeW w(nfe);
    // Set after the writer was built on purpose: the suffix follows the version the document has
    // at the moment of the call, which the change to 3.10 below relies on as well.
    nfe.InfNFe.versao = 4.00;
    EXPECT_EQ(w.SufixoGrupoICMS(cst60rep), u("ST"));
    EXPECT_EQ(w.SufixoGrupoICMS(cst41rep), u("ST"));
    // The suffix is the name of the group and not of the situation: 50 shares the ICMS40 element.
    EXPECT_EQ(w.SufixoGrupoICMS(cst50), u("40"));
    EXPECT_EQ(w.SufixoGrupoICMS(cst90part), u("Part"));
    // With no suffix the child element is called plain ICMS inside ICMS, the situation that
    // fragmentoICMS has to allow for.
    EXPECT_EQ(w.SufixoGrupoICMS(cst91), QString());
    nfe.InfNFe.versao = 3.10;
    // The same situation moves from ICMSST to ICMS60 when the layout goes back to 3.10, the pair
    // of forms spelled out in ICMSArmadilhas.
    EXPECT_EQ(w.SufixoGrupoICMS(cst60rep), u("60"));
}

// ---- the other item taxes --------------------------------------------------

const char *const kImposto = "TAG:<det nItem=\"1\"><imposto>";

// Prefixes the path that the alerts inside imposto have in common, so noImposto("<IPI>
// ID:O07/...") reads TAG:<det nItem="1"><imposto><IPI> ID:O07/... A rest that begins with a space
// belongs to an alert raised at imposto itself, before the group is opened, as with PISST. The
// obsItem alerts lie outside imposto and are written in full.
std::string noImposto(const char *resto)
{
    return std::string(kImposto) + resto;
}

// One item tax scenario: how to change the standard document, and what the text, the alerts and,
// if needed, the model must look like afterwards.
struct CasoTributo
{
    const char *nome;
    double versao;
    int mod;
    // May run twice, on two separate documents: once for the comparison and once more for the
    // schema check. It must therefore work only on its arguments and keep no state of its own.
    std::function<void(TNFe &, TNFeW &, TDetCollectionItem &)> preparar;
    std::vector<const char *> trechos;  // each must appear in the document
    std::vector<const char *> ausentes; // none may appear
    std::vector<std::string> alertas;   // the whole alert list
    // Looks at the document after writing, for the rules in which the writer changes the model as
    // well as producing text.
    std::function<void(const TNFe &)> conferir = nullptr;
};

TEST(DfeNFeWImposto, OutrosTributos)
{
    // For the cases whose point is the output of the standard document itself, with nothing
    // changed.
    const auto nada = [](TNFe &, TNFeW &, TDetCollectionItem &) {};
    const CasoTributo casos[] = {
        {"IPINT com a opcao ligada",
         4.00,
         55,
         [](TNFe &, TNFeW &, TDetCollectionItem &d) { d.Imposto.IPI.CST = ipi53; },
         {"<IPI><cEnq>999</cEnq><IPINT><CST>53</CST></IPINT></IPI>"},
         {},
         {}},
        {"sem IPINT com a opcao desligada",
         4.00,
         55,
         [](TNFe &, TNFeW &w, TDetCollectionItem &d) {
             // The same item as in the case before, with the first switch turned off: the whole
             // IPI group disappears and not just IPINT.
             d.Imposto.IPI.CST = ipi53;
             w.Opcoes = OpcoesTeste(false, false);
         },
         {},
         {"<IPI>"},
         {}},
        {"ipi00 zerado sem enquadramento nao escreve IPI", 4.00, 55, nada, {"</ICMS><PIS>"}, {"<IPI>"}, {}},
        {"ipi00 zerado com enquadramento 999 escreve IPITrib zerado",
         4.00,
         55,
         [](TNFe &, TNFeW &, TDetCollectionItem &d) { d.Imposto.IPI.cEnq = u("999"); },
         {"</ICMS><IPI><cEnq>999</cEnq><IPITrib><CST>00</CST><vBC>0.00</vBC><pIPI>0.0000</pIPI><vIPI>0.00</"
          "vIPI>"
          "</IPITrib></IPI><PIS>"},
         {},
         {}},
        {"enquadramento vazio vira 999 no modelo",
         3.10,
         55,
         [](TNFe &, TNFeW &, TDetCollectionItem &d) {
             // cEnq is left empty here. The writer puts 999 in the text and also stores it in the
             // model, which the check at the end of the case reads back.
             TIPI &i = d.Imposto.IPI;
             i.CST = ipi50;
             i.clEnq = u("A1");
             i.CNPJProd = u("11444777000161");
             i.cSelo = u("SELO1");
             i.qSelo = 3;
             i.vBC = c(100);
             i.pIPI = c(5);
             i.vIPI = c(5);
         },
         {"<IPI><clEnq>A1</clEnq><CNPJProd>11444777000161</CNPJProd><cSelo>SELO1</cSelo><qSelo>3</qSelo>"
          "<cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>100.00</vBC><pIPI>5.0000</pIPI><vIPI>5.00</vIPI></"
          "IPITrib>"
          "</IPI>"},
         {},
         {},
         [](const TNFe &n) { EXPECT_EQ(n.Det.Items(0)->Imposto.IPI.cEnq, u("999")); }},
        {"IPITrib com aliquota e unidade: alerta e forma por unidade",
         4.00,
         55,
         [](TNFe &, TNFeW &, TDetCollectionItem &d) {
             // vBC and pIPI belong to the form by rate, qUnid to the form by unit. With both
             // present the writer raises one alert and writes the unit form, with vUnid as zero
             // because it was never filled; vBC and pIPI do not appear.
             TIPI &i = d.Imposto.IPI;
             i.cEnq = u("001");
             i.vBC = c(100);
             i.pIPI = c(10);
             i.qUnid = c(5);
             i.vIPI = c(10);
         },
         {"<IPI><cEnq>001</cEnq><IPITrib><CST>00</CST><qUnid>5.0000</qUnid><vUnid>0.0000</vUnid>"
          "<vIPI>10.00</vIPI></IPITrib></IPI>"},
         {},
         {noImposto("<IPI> ID:O07/IPITrib(IPI Tributável) - As TAG <vBC> e <pIPI> não podem ser informadas "
                    "em conjunto "
                    "com as TAG <qUnid> e <vUnid>.")}},
        {"NFC-e nunca leva IPI",
         4.00,
         65,
         [](TNFe &, TNFeW &, TDetCollectionItem &d) {
             // Filled with a taxed situation and a value, so that the absence of IPI can come only
             // from the document being model 65.
             d.Imposto.IPI.CST = ipi50;
             d.Imposto.IPI.vIPI = c(5);
         },
         {},
         {"<IPI>"},
         {}},
        {"II de importacao zerado",
         4.00,
         55,
         [](TNFe &, TNFeW &, TDetCollectionItem &d) { d.Prod.CFOP = u("3102"); },
         {"</ICMS><II><vBC>0.00</vBC><vDespAdu>0.00</vDespAdu><vII>0.00</vII><vIOF>0.00</vIOF></II><PIS>"},
         {},
         {}},
        {"sem II fora da importacao",
         4.00,
         55,
         [](TNFe &, TNFeW &, TDetCollectionItem &d) { d.Prod.CFOP = u("5102"); },
         {},
         {"<II>"},
         {}},
        {"II com valores fora da importacao",
         4.00,
         55,
         [](TNFe &, TNFeW &, TDetCollectionItem &d) { d.Imposto.II.vIOF = c(1.5); },
         {"<II><vBC>0.00</vBC><vDespAdu>0.00</vDespAdu><vII>0.00</vII><vIOF>1.50</vIOF></II>"},
         {},
         {}},
        {"PIS e COFINS zerados de NFC-e ficam de fora",
         4.00,
         65,
         nada,
         {"</ICMS></imposto>"},
         {"<PIS>", "<COFINS>"},
         {}},
        {"PIS e COFINS nao tributados de NFC-e sao escritos",
         4.00,
         65,
         [](TNFe &, TNFeW &, TDetCollectionItem &d) {
             // All the amounts are zero, as in the case before it; the situations alone make the
             // groups appear. CST 07 gives the form without values, and 99 gives COFINSOutr in its
             // rate form with zeros.
             d.Imposto.PIS.CST = pis07;
             d.Imposto.COFINS.CST = cof99;
         },
         {"<PIS><PISNT><CST>07</CST></PISNT></PIS><COFINS><COFINSOutr><CST>99</CST><vBC>0.00</vBC>"
          "<pCOFINS>0.0000</pCOFINS><vCOFINS>0.00</vCOFINS></COFINSOutr></COFINS>"},
         {},
         {}},
        {"PIS e COFINS zerados de NF-e",
         4.00,
         55,
         nada,
         {"<PIS><PISAliq><CST>01</CST><vBC>0.00</vBC><pPIS>0.0000</pPIS><vPIS>0.00</vPIS></PISAliq></PIS>"
          "<COFINS><COFINSAliq><CST>01</CST><vBC>0.00</vBC><pCOFINS>0.0000</pCOFINS><vCOFINS>0.00</vCOFINS>"
          "</COFINSAliq></COFINS></imposto>"},
         {},
         {}},
        {"PIS e COFINS por quantidade em 2.00",
         2.00,
         55,
         [](TNFe &, TNFeW &, TDetCollectionItem &d) {
             // The figures agree with each other: 10 units at 0.50 make 5.00 of PIS, and 10 at
             // 0.25 make 2.50 of COFINS.
             TPIS &p = d.Imposto.PIS;
             p.CST = pis03;
             p.qBCProd = c(10);
             p.vAliqProd = c(0.5);
             p.vPIS = c(5);
             TCOFINS &f = d.Imposto.COFINS;
             f.CST = cof03;
             f.qBCProd = c(10);
             f.vAliqProd = c(0.25);
             f.vCOFINS = c(2.5);
         },
         {"<PIS><PISQtde><CST>03</CST><qBCProd>10.0000</qBCProd><vAliqProd>0.5000</vAliqProd><vPIS>5.00</"
          "vPIS>"
          "</PISQtde></PIS><COFINS><COFINSQtde><CST>03</CST><qBCProd>10.0000</qBCProd><vAliqProd>0.2500"
          "</vAliqProd><vCOFINS>2.50</vCOFINS></COFINSQtde></COFINS>"},
         {},
         {}},
        {"PISOutr e COFINSOutr com as duas formas",
         4.00,
         55,
         [](TNFe &, TNFeW &, TDetCollectionItem &d) {
             // One field from each form is enough to count as a conflict, and PIS and COFINS use
             // different pairs to show it: base with quantity, and rate with unit rate. In both
             // the quantity form wins, and its missing half is written as zero.
             TPIS &p = d.Imposto.PIS;
             p.CST = pis49;
             p.vBC = c(100);
             p.qBCProd = c(2);
             TCOFINS &f = d.Imposto.COFINS;
             f.CST = cof98;
             f.pCOFINS = c(3);
             f.vAliqProd = c(1);
         },
         {"<PIS><PISOutr><CST>49</CST><qBCProd>2.0000</qBCProd><vAliqProd>0.0000</vAliqProd><vPIS>0.00</vPIS>"
          "</PISOutr></PIS>",
          "<COFINS><COFINSOutr><CST>98</CST><qBCProd>0.0000</qBCProd><vAliqProd>1.0000</vAliqProd>"
          "<vCOFINS>0.00</vCOFINS></COFINSOutr></COFINS>"},
         {},
         {noImposto("<PIS> ID:Q05/PISOutr(Grupo PIS outras operações) - As TAG <vBC> e <pPIS> não podem ser "
                    "informadas em conjunto com as TAG <qBCProd> e <vAliqProd>."),
          noImposto("<COFINS> ID:S05/COFINSOutr(Grupo PIS outras operações) - As TAG <vBC> e <pCOFINS> não "
                    "podem ser "
                    "informadas em conjunto com as TAG <qBCProd> e <vAliqProd>.")}},
        {"PISST e COFINSST com as duas formas: um alerta e dois grupos cada",
         4.00,
         55,
         [](TNFe &, TNFeW &, TDetCollectionItem &d) {
             // Unlike PISOutr, a conflict here does not choose a form: the group is written twice,
             // once by rate and once by quantity, with a single alert. The value and the indicator
             // are repeated in both PISST groups. COFINSST leaves its indicator unset, and none is
             // written.
             TPISST &p = d.Imposto.PISST;
             p.vBC = c(100);
             p.pPIS = c(1.65);
             p.qBCProd = c(3);
             p.vAliqProd = c(0.1);
             p.vPIS = c(1.65);
             p.indSomaPISST = isst1;
             TCOFINSST &f = d.Imposto.COFINSST;
             f.vBC = c(100);
             f.qBCProd = c(3);
             f.vCOFINS = c(7.6);
         },
         {"</PIS><PISST><vBC>100.00</vBC><pPIS>1.6500</pPIS><vPIS>1.65</vPIS><indSomaPISST>1</indSomaPISST>"
          "</PISST><PISST><qBCProd>3.0000</qBCProd><vAliqProd>0.1000</vAliqProd><vPIS>1.65</vPIS>"
          "<indSomaPISST>1</indSomaPISST></PISST><COFINS>",
          "</COFINS><COFINSST><vBC>100.00</vBC><pCOFINS>0.0000</pCOFINS><vCOFINS>7.60</vCOFINS></COFINSST>"
          "<COFINSST><qBCProd>3.0000</qBCProd><vAliqProd>0.0000</vAliqProd><vCOFINS>7.60</vCOFINS></COFINSST>"
          "</imposto>"},
         {},
         {noImposto(
              " ID:R01/PISST(Grupo PIS outras operações) - As TAG <vBC> e <pPIS> não podem ser informadas "
              "em conjunto com as TAG <qBCProd> e <vAliqProd>."),
          noImposto(
              " ID:T01/COFINSST(Grupo de COFINS Substituição Tributária) - As TAG <vBC> e <pCOFINS> não "
              "podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>.")}},
        {"indSomaPISST so a partir de 4.00",
         3.10,
         55,
         [](TNFe &, TNFeW &, TDetCollectionItem &d) {
             // Both indicators are filled, one of them with the option for zero, and neither may
             // show up, because the layout is older than 4.00.
             d.Imposto.PISST.vBC = c(1);
             d.Imposto.PISST.indSomaPISST = isst0;
             d.Imposto.COFINSST.vBC = c(1);
             d.Imposto.COFINSST.indSomaCOFINSST = isst1;
         },
         {"<PISST><vBC>1.00</vBC><pPIS>0.0000</pPIS><vPIS>0.00</vPIS></PISST>",
          "<COFINSST><vBC>1.00</vBC><pCOFINS>0.0000</pCOFINS><vCOFINS>0.00</vCOFINS></COFINSST>"},
         {"indSoma"},
         {}},
        {"indSomaCOFINSST em 4.00 quando informado; PISST so com o valor nao tem forma",
         4.00,
         55,
         [](TNFe &, TNFeW &, TDetCollectionItem &d) {
             // A value with neither base, rate nor quantity does not select a form, so PISST is
             // left out even though vPIS is 1. For COFINSST the indicator's zero option is
             // written: what counts is that it was set, not that it differs from zero.
             d.Imposto.PISST.vPIS = c(1);
             d.Imposto.PISST.indSomaPISST = isst1;
             d.Imposto.COFINSST.vBC = c(1);
             d.Imposto.COFINSST.indSomaCOFINSST = isst0;
         },
         {"</COFINS><COFINSST><vBC>1.00</vBC><pCOFINS>0.0000</pCOFINS><vCOFINS>0.00</vCOFINS>"
          "<indSomaCOFINSST>0</indSomaCOFINSST></COFINSST>"},
         {"<PISST>"},
         {}},
        {"ISSQN so com a lista 14.01 passa na conferencia em 4.00",
         4.00,
         55,
         [](TNFe &, TNFeW &w, TDetCollectionItem &d) {
             // Filling the service list alone is enough for ISSQN to take the place of ICMS in the
             // item. The list passes the check that the options turn on, so the one alert concerns
             // the municipality, which was never filled and is written as seven zeros.
             d.Imposto.ISSQN.cListServ = u("14.01");
             w.Opcoes = OpcoesTeste(true, true);
         },
         {"<imposto><ISSQN><vBC>0.00</vBC><vAliq>0.0000</vAliq><vISSQN>0.00</vISSQN><cMunFG>0000000</cMunFG>"
          "<cListServ>14.01</cListServ><indISS>1</indISS><indIncentivo>1</indIncentivo></ISSQN><PIS>"},
         {"<ICMS>"},
         {noImposto("<ISSQN> ID:U05/cMunFG(Código do Município FG) - Conteúdo inválido.")}},
        {"ISSQN com lista fora da tabela e municipio invalido",
         4.00,
         55,
         [](TNFe &, TNFeW &w, TDetCollectionItem &d) {
             // Fills the optional leaves as well, to fix their order in the element. Neither
             // invalid code stops the writing: both appear in the text, and the alerts come in the
             // order of the elements, municipality before list.
             TISSQN &i = d.Imposto.ISSQN;
             i.cListServ = u("99.99");
             i.cMunFG = 1234567;
             i.vBC = c(100);
             i.vAliq = c(5);
             i.vISSQN = c(5);
             i.vDeducao = c(1);
             i.vISSRet = c(2);
             i.indISS = iiss3;
             i.cServico = u("0101");
             i.cMun = 3550308;
             i.cPais = 1058;
             i.nProcesso = u("P1");
             i.indIncentivo = iinc2;
             w.Opcoes = OpcoesTeste(true, true);
         },
         {"<ISSQN><vBC>100.00</vBC><vAliq>5.0000</vAliq><vISSQN>5.00</vISSQN><cMunFG>1234567</cMunFG>"
          "<cListServ>99.99</cListServ><vDeducao>1.00</vDeducao><vISSRet>2.00</vISSRet><indISS>3</indISS>"
          "<cServico>0101</cServico><cMun>3550308</cMun><cPais>1058</cPais><nProcesso>P1</nProcesso>"
          "<indIncentivo>2</indIncentivo></ISSQN>"},
         {},
         {noImposto("<ISSQN> ID:U05/cMunFG(Código do Município FG) - Conteúdo inválido."),
          noImposto("<ISSQN> ID:U06/cListServ(Lista Prestação de Serviços) - Conteúdo inválido.")}},
        {"ISSQN sem a conferencia da lista por padrao",
         4.00,
         55,
         [](TNFe &, TNFeW &, TDetCollectionItem &d) {
             // The same list code as in the case before, but with the writer's default options: no
             // alert is raised. The municipality is a valid one so that the alert list can be
             // empty.
             d.Imposto.ISSQN.cListServ = u("99.99");
             d.Imposto.ISSQN.cMunFG = 3550308;
         },
         {"<cMunFG>3550308</cMunFG><cListServ>99.99</cListServ>"},
         {},
         {}},
        {"ISSQN de 2.00 com a situacao tributaria",
         2.00,
         55,
         [](TNFe &, TNFeW &w, TDetCollectionItem &d) {
             // The 2.00 form differs in three ways: vAliq has two decimals, cSitTrib closes the
             // element, and vDeducao is filled here but must not appear. The list code is given
             // without its dot and still passes the check.
             TISSQN &i = d.Imposto.ISSQN;
             i.cSitTrib = ctissR;
             i.cMunFG = 3550308;
             i.cListServ = u("1401");
             i.vDeducao = c(1);
             w.Opcoes = OpcoesTeste(true, true);
         },
         {"<ISSQN><vBC>0.00</vBC><vAliq>0.00</vAliq><vISSQN>0.00</vISSQN><cMunFG>3550308</cMunFG>"
          "<cListServ>1401</cListServ><cSitTrib>R</cSitTrib></ISSQN>"},
         {},
         {}},
        {"ICMSUFDest de 4.00 e devolucao",
         4.00,
         55,
         [](TNFe &, TNFeW &, TDetCollectionItem &d) {
             // This local name hides the helper u() inside the lambda, so a text literal cannot be
             // converted here without renaming it. In the output pICMSInter has two decimals where
             // the other rates have four, and vICMSUFRemet is written as zero although it was not
             // filled.
             TICMSUFDest &u = d.Imposto.ICMSUFDest;
             u.vBCUFDest = c(100);
             u.vBCFCPUFDest = c(100);
             u.pFCPUFDest = c(2);
             u.pICMSUFDest = c(18);
             u.pICMSInter = c(12);
             u.pICMSInterPart = c(100);
             u.vFCPUFDest = c(2);
             u.vICMSUFDest = c(6);
             // These two belong to the item and not to its taxes, so impostoDevol comes after the
             // closing imposto, with an IPI element of its own.
             d.pDevol = c(50);
             d.vIPIDevol = c(3.5);
         },
         {"<ICMSUFDest><vBCUFDest>100.00</vBCUFDest><vBCFCPUFDest>100.00</vBCFCPUFDest><pFCPUFDest>2.0000"
          "</pFCPUFDest><pICMSUFDest>18.0000</pICMSUFDest><pICMSInter>12.00</"
          "pICMSInter><pICMSInterPart>100.0000"
          "</pICMSInterPart><vFCPUFDest>2.00</vFCPUFDest><vICMSUFDest>6.00</vICMSUFDest><vICMSUFRemet>0.00"
          "</vICMSUFRemet></ICMSUFDest></imposto><impostoDevol><pDevol>50.00</pDevol><IPI><vIPIDevol>3.50"
          "</vIPIDevol></IPI></impostoDevol>"},
         {},
         {}},
        {"ICMSUFDest de 3.10 sem a base do FCP",
         3.10,
         55,
         [](TNFe &, TNFeW &, TDetCollectionItem &d) { d.Imposto.ICMSUFDest.pICMSInterPart = c(40); },
         {"<ICMSUFDest><vBCUFDest>0.00</vBCUFDest><pFCPUFDest>0.0000</pFCPUFDest>"},
         {"vBCFCPUFDest"},
         {}},
        {"obsItem com xCampo de 21 caracteres",
         4.00,
         55,
         [](TNFe &, TNFeW &, TDetCollectionItem &d) {
             // The outer spaces are kept in the attribute as given. The second name holds spaces
             // alone: it is written unchanged too, but the alert treats it as having no value.
             d.obsCont.xCampo = u(" CAMPO_COM_21_LETRAS_X ");
             d.obsCont.xTexto = u("TEXTO DO CONTRIBUINTE");
             d.obsFisco.xCampo = u("   ");
             d.obsFisco.xTexto = u("TEXTO DO FISCO");
         },
         {"</prod><imposto>",
          "<obsItem><obsCont xCampo=\" CAMPO_COM_21_LETRAS_X \"><xTexto>TEXTO DO "
          "CONTRIBUINTE</xTexto></obsCont>"
          "<obsFisco xCampo=\"   \"><xTexto>TEXTO DO FISCO</xTexto></obsFisco></obsItem></det>"},
         {},
         {"TAG:<det nItem=\"1\"><obsItem> ID:VA03/xCampo(Identificação do Campo) - Tamanho maior que o "
          "máximo "
          "permitido.",
          "TAG:<det nItem=\"1\"><obsItem> ID:VA06/xCampo(Identificação do Campo) - Nenhum valor informado."}},
        {"sem obsItem sem texto",
         4.00,
         55,
         [](TNFe &, TNFeW &, TDetCollectionItem &d) { d.obsCont.xCampo = u("CAMPO"); },
         {},
         {"obsItem"},
         {}},
    };
    FusoFixo fuso;
    for (const CasoTributo &caso : casos) {
        SCOPED_TRACE(caso.nome);
        TNFe nfe;
        preencher(nfe, caso.versao, caso.mod);
        TNFeW w(nfe);
        caso.preparar(nfe, w, *nfe.Det.Items(0));
        w.GerarXml();
        // A reference into the writer, valid because w lives until the end of this iteration.
        const QString &x = w.Gerador.ArquivoFormatoXML;
        for (const char *t : caso.trechos)
            EXPECT_TRUE(x.contains(u(t))) << t << "\nem\n" << x.toStdString();
        for (const char *t : caso.ausentes)
            EXPECT_FALSE(x.contains(u(t))) << t << "\nem\n" << x.toStdString();
        std::vector<std::string> obtidos;
        for (const QString &a : w.Gerador.ListaDeAlertas)
            obtidos.push_back(a.toStdString());
        // The mismatch is reported without ending the loop, so one run shows the failures of all
        // the cases.
        EXPECT_EQ(obtidos, caso.alertas);
        if (caso.conferir)
            caso.conferir(nfe);

        // Every 4.00 case without alerts also makes a valid complete document.
        if (caso.versao >= 4 && caso.alertas.empty()) {
            // A fresh document instead of the first one completed: writing can change the model,
            // as the case with the empty cEnq shows, and a second pass over it would start from a
            // different state.
            TNFe outra;
            preencher(outra, caso.versao, caso.mod);
            outra.Signature.DigestValue = u("q7dsEJxXS6KeSFrtN5nIGnE1LsE=");
            outra.Signature.SignatureValue = u("c2lnbmF0dXJlIG9mIGEgdGVzdCBkb2N1bWVudA==");
            outra.Signature.X509Certificate = u("Y2VydGlmaWNhdGUgb2YgYSB0ZXN0IGRvY3VtZW50");
            // The writer has to exist before the preparation, which may set its options; GerarXml
            // comes last so that it sees both the item and the options.
            TNFeW completo(outra);
            caso.preparar(outra, completo, *outra.Det.Items(0));
            completo.GerarXml();
            EXPECT_EQ(errosDeEsquema(completo.Gerador.ArquivoFormatoXML, u("schemas/nfe/nfe_v4.00.xsd"))
                          .toStdString(),
                      "");
        }
    }
}

// A quote, "&" and "<" in xCampo would end the attribute or the tag: they are
// escaped, the document stays well formed and reads back to the same text.
TEST(DfeNFeWImposto, ObsItemEscapaOAtributo)
{
    FusoFixo fuso;
    TNFe nfe;
    preencher(nfe, 4.00);
    TDetCollectionItem &d = *nfe.Det.Items(0);
    // Holds the three characters that must be escaped and also an apostrophe, which stays as it is
    // because the attribute is delimited by double quotes.
    const QString campo = u("A\"B\" & C<D'E");
    const QString fisco = u("X&Y\"");
    d.obsCont.xCampo = campo;
    d.obsCont.xTexto = u("T1");
    d.obsFisco.xCampo = fisco;
    d.obsFisco.xTexto = u("T2");
    TNFeW w(nfe);
    w.GerarXml();
    const QString &x = w.Gerador.ArquivoFormatoXML;
    EXPECT_TRUE(x.contains(u("<obsCont xCampo=\"A&quot;B&quot; &amp; C&lt;D'E\"><xTexto>T1</xTexto></obsCont>"
                             "<obsFisco xCampo=\"X&amp;Y&quot;\"><xTexto>T2</xTexto></obsFisco>")))
        << x.toStdString();

    // Reads the text with Qt's own parser, so the check does not depend on the project's reader
    // sharing the writer's idea of escaping.
    QXmlStreamReader r(x);
    QStringList lidosXml;
    // atEnd() also becomes true after a parsing error, so a malformed document ends the loop
    // instead of hanging it, and hasError() below reports it.
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && (r.name() == u("obsCont") || r.name() == u("obsFisco")))
            lidosXml << r.attributes().value(u("xCampo")).toString();
    }
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    // Compares content and order together: obsCont comes before obsFisco, and each name appears
    // once.
    EXPECT_EQ(lidosXml, QStringList({campo, fisco}));

    // The same round trip through the project's reader, since documents written here must give
    // back the original text there too.
    TLeitor leitor;
    leitor.Arquivo = x;
    // The calls go from the outside in: obsItem is extracted at level 1 and its children at level
    // 2. Each attribute is read right after its own element has been extracted, before the next
    // level 2 extraction moves on.
    leitor.rExtrai(1, u("obsItem"));
    leitor.rExtrai(2, u("obsCont"));
    EXPECT_EQ(leitor.rAtributo(u("xCampo"), u("obsCont")).toString(), campo);
    leitor.rExtrai(2, u("obsFisco"));
    EXPECT_EQ(leitor.rAtributo(u("xCampo"), u("obsFisco")).toString(), fisco);
}

} // namespace
