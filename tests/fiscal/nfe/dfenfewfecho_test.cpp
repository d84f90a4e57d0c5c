// The NF-e groups after the items (totals, transport, billing, payments,
// intermediary, additional information, export, purchase, sugar cane and the
// technical responsible): a golden table of their edge cases, complete
// documents of every kind against the official 4.00 schema, the count
// alerts, the CSRT hash and the TXT form.
//
// The golden files are rewritten with
//   cd build && VX_REGRAVAR_ESPERADOS=1 ./bin/test_nfe --gtest_filter='DfeNFeWFecho.*'
// then read the diff before committing them.
#include "tests/fiscal/nfe/nfew_suporte.h"

#include "dfenfetxt.h"
#include "radudfeutil.h"

#include <QProcess>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace testefecho {

using namespace nfewteste;

// Runs the writer over small changes to one filled model and checks what it writes from the totals
// onward, together with its alerts. Two tables feed the tests: casosFecho holds edge cases whose
// output goes into a single golden text, and documentosCompletos holds documents that must pass
// the schema without alerts and come out the same when written again. A row's callback receives
// the model and the writer, so it runs after both exist and before GerarXml. Further tests cover
// list limits, the CSRT hash and the TXT form. This class lets rows turn on the registration
// check, which is off by default.
class OpcoesComInscricoes : public dfenfew::TGeradorOpcoes
{
  public:
    // The flag is set from a derived class, while the cases assign the object to w.Opcoes. Such an
    // assignment copies the base part, flag included, and also resets the other options, so a case
    // that changes another option must do so afterwards.
    OpcoesComInscricoes() { m_validarInscricoes = true; }
};

// Test value that the writer joins with the access key before hashing. HashCSRT checks that the
// value itself appears in none of the XML, the TXT or the alerts.
const char kCSRT[] = "G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO";

// With all three values filled, the default option writes the Signature element. It has to be
// called before GerarXml; the golden table does without it, since it keeps only the text up to the
// end of infNFe.
void assinar(TNFe &n)
{
    // The schema requires the signature; its values are not checked.
    n.Signature.DigestValue = u("q7dsEJxXS6KeSFrtN5nIGnE1LsE=");
    n.Signature.SignatureValue = u("c2lnbmF0dXJlIG9mIGEgdGVzdCBkb2N1bWVudA==");
    n.Signature.X509Certificate = u("Y2VydGlmaWNhdGUgb2YgYSB0ZXN0IGRvY3VtZW50");
}

// Everything the document holds after its items, up to the end of infNFe.
QString fragmentoFecho(const QString &xml)
{
    const qsizetype i = xml.indexOf(u("<total>"));
    const qsizetype f = xml.indexOf(u("</infNFe>"));
    // The closing tag is left out and the opening total tag is kept. A null string comes back when
    // either tag is absent or they are out of order: with no closing tag f is -1, which is below
    // any valid i. The table then shows an empty line for the case.
    return i < 0 || f < i ? QString() : xml.mid(i, f - i);
}

// Every money field of ICMSTot with a value of its own, so that a leaf
// written from the wrong field shows.
void preencherICMSTot(TICMSTot &t)
{
    using M = rtl::Currency TICMSTot::*;
    // Pointers to members let one loop fill all 29 fields. The position in this list decides the
    // value, so a new field belongs at the end: put in the middle, it would shift every later
    // number in the golden text.
    const M campos[] = {
        &TICMSTot::vBC,          &TICMSTot::vICMS,        &TICMSTot::vICMSDeson,     &TICMSTot::vFCPUFDest,
        &TICMSTot::vICMSUFDest,  &TICMSTot::vICMSUFRemet, &TICMSTot::vFCP,           &TICMSTot::vBCST,
        &TICMSTot::vST,          &TICMSTot::vFCPST,       &TICMSTot::vFCPSTRet,      &TICMSTot::qBCMono,
        &TICMSTot::vICMSMono,    &TICMSTot::qBCMonoReten, &TICMSTot::vICMSMonoReten, &TICMSTot::qBCMonoRet,
        &TICMSTot::vICMSMonoRet, &TICMSTot::vProd,        &TICMSTot::vFrete,         &TICMSTot::vSeg,
        &TICMSTot::vDesc,        &TICMSTot::vII,          &TICMSTot::vIPI,           &TICMSTot::vIPIDevol,
        &TICMSTot::vPIS,         &TICMSTot::vCOFINS,      &TICMSTot::vOutro,         &TICMSTot::vNF,
        &TICMSTot::vTotTrib};
    int n = 1;
    for (M m : campos) {
        // The value repeats its position in the cents, so that it can be traced back: the first
        // field, vBC, gets 1.01, the tenth, vFCPST, 10.10, and the last, vTotTrib, 29.29.
        t.*m = c(n + n / 100.0);
        ++n;
    }
}

TpagCollectionItem &pagamento(TNFe &n, int i = 0)
{
    // Relies on the payment that preencher puts in the list; the index must exist, so a case that
    // clears the list cannot use this afterwards.
    return *n.pag.Items(i);
}

struct CasoFecho
{
    // Printed in the heading of the case in the golden text, so renaming a case changes the
    // expected file too.
    const char *nome;
    double versao;
    int mod;
    // A std::function and not a plain pointer, because the cases for the technical responsible
    // capture a helper. The writer is passed too, since options, IdCSRT and CSRT belong to it and
    // not to the model.
    std::function<void(TNFe &, TNFeW &)> ajustar;
};

// The order of the rows is the order of the golden text. Adding a row in its group moves the later
// blocks in the file but does not change them, because each row is run on a new model.
std::vector<CasoFecho> casosFecho()
{
    std::vector<CasoFecho> casos;
    const auto nada = [](TNFe &, TNFeW &) {};
    // The same 29 values go through 4.00, 3.10 and 2.00, so the differences between the three
    // blocks come from the layout alone.
    const auto totais = [](TNFe &n, TNFeW &) { preencherICMSTot(n.Total.ICMSTot); };

    // Totals.
    casos.push_back({"ICMSTot 4.00 com todos os valores", 4.00, 55, totais});
    casos.push_back({"ICMSTot 3.10 com todos os valores", 3.10, 55, totais});
    casos.push_back({"ICMSTot 2.00 com todos os valores", 2.00, 55, totais});
    casos.push_back(
        {"totais zerados 4.00", 4.00, 55, [](TNFe &n, TNFeW &) { n.Total.ICMSTot = TICMSTot(); }});
    casos.push_back(
        {"totais zerados 3.10", 3.10, 55, [](TNFe &n, TNFeW &) { n.Total.ICMSTot = TICMSTot(); }});
    casos.push_back({"ISSQNtot 4.00 sem dCompet e com o regime padrao", 4.00, 55,
                     [](TNFe &n, TNFeW &) { n.Total.ISSQNtot.vServ = c(100); }});
    casos.push_back({"ISSQNtot 3.10 completo sem regime especial", 3.10, 55, [](TNFe &n, TNFeW &) {
                         TISSQNtot &t = n.Total.ISSQNtot;
                         t.vServ = c(100);
                         t.vBC = c(90);
                         t.vISS = c(4.5);
                         t.vPIS = c(0.65);
                         t.vCOFINS = c(3);
                         t.dCompet = QDateTime(QDate(2024, 3, 1), QTime(0, 0));
                         t.vDeducao = c(10);
                         t.vOutro = c(1);
                         t.vDescIncond = c(2);
                         t.vDescCond = c(3);
                         t.vISSRet = c(4);
                         t.cRegTrib = RTISSNenhum;
                     }});
    casos.push_back({"ISSQNtot 2.00 sem as linhas de 3.10", 2.00, 55, [](TNFe &n, TNFeW &) {
                         // Two fields are enough here: one amount that brings the group into the
                         // document and a regime, whose line belongs to the later layouts
                         // according to the case name.
                         n.Total.ISSQNtot.vISS = c(4.5);
                         n.Total.ISSQNtot.cRegTrib = RTISSEstimativa;
                     }});
    casos.push_back(
        {"retTrib com um valor", 4.00, 55, [](TNFe &n, TNFeW &) { n.Total.retTrib.vIRRF = c(15); }});

    // Transport.
    casos.push_back({"transportadora com IE pontuada e verificacao", 4.00, 55, [](TNFe &n, TNFeW &w) {
                         // The options must be replaced before GerarXml, as the check on the IE
                         // runs while the carrier is written.
                         w.Opcoes = OpcoesComInscricoes();
                         TTransporta &t = n.Transp.Transporta;
                         t.CNPJCPF = u("11.444.777/0001-61");
                         t.xNome = u("TRANSPORTES TESTE LTDA");
                         t.IE = u("123.456.789.012");
                         t.xEnder = u("RUA DO PORTO, 10");
                         t.xMun = u("SANTOS");
                         t.UF = u("SP");
                     }});
    casos.push_back({"transportadora com IE valida e verificacao", 4.00, 55, [](TNFe &n, TNFeW &w) {
                         w.Opcoes = OpcoesComInscricoes();
                         n.Transp.Transporta.IE = u("110.042.490.114");
                         n.Transp.Transporta.UF = u("SP");
                     }});
    casos.push_back({"transportadora com IE de 14 digitos", 4.00, 55,
                     [](TNFe &n, TNFeW &) { n.Transp.Transporta.IE = u("12345678901234"); }});
    casos.push_back({"transportadora ISENTO com verificacao", 4.00, 55, [](TNFe &n, TNFeW &w) {
                         w.Opcoes = OpcoesComInscricoes();
                         // The blanks around the word are part of the case: they show whether the
                         // exemption is still recognised with the check turned on.
                         n.Transp.Transporta.IE = u(" ISENTO ");
                         n.Transp.Transporta.UF = u("MG");
                     }});
    casos.push_back({"transportadora com CPF e UF invalida", 4.00, 55, [](TNFe &n, TNFeW &) {
                         n.Transp.Transporta.CNPJCPF = u("123.456.789-09");
                         n.Transp.Transporta.UF = u("XX");
                     }});
    casos.push_back({"transportadora so com espacos nao escreve", 4.00, 55,
                     [](TNFe &n, TNFeW &) { n.Transp.Transporta.xNome = u("   "); }});
    casos.push_back({"retTransp com municipio invalido", 4.00, 55, [](TNFe &n, TNFeW &) {
                         n.Transp.modFrete = mfContaDestinatario;
                         n.Transp.retTransp.vServ = c(80);
                         n.Transp.retTransp.CFOP = u("5.352");
                         // Seven digits long, like a real municipality code, so the length alone
                         // does not give it away. The dotted CFOP above it tests a second thing in
                         // the same group, its reduction to digits.
                         n.Transp.retTransp.cMunFG = 1234567;
                     }});
    casos.push_back({"retTransp so com o municipio", 4.00, 55,
                     [](TNFe &n, TNFeW &) { n.Transp.retTransp.cMunFG = 3550308; }});
    casos.push_back({"veiculo e seis reboques", 4.00, 55, [](TNFe &n, TNFeW &) {
                         n.Transp.veicTransp.placa = u("ABC1D23");
                         n.Transp.veicTransp.UF = u("SP");
                         n.Transp.veicTransp.RNTC = u("12345678");
                         // Six trailers, one above the five that the 4.00 schema admits. The
                         // plates run from REB0A00 to REB5A00, so a lost or doubled one can be
                         // seen, and the surplus trailer also has a state that does not exist, ZZ.
                         for (int i = 0; i < 6; ++i) {
                             TreboqueCollectionItem *r = n.Transp.reboque.New();
                             r->placa = u("REB%1A00").arg(i);
                             r->UF = i == 5 ? u("ZZ") : u("PR");
                         }
                     }});
    // A state without a plate is half a group: the case fixes both whether veicTransp is written
    // and which alerts it raises.
    casos.push_back({"veiculo com UF invalida e sem placa", 4.00, 55,
                     [](TNFe &n, TNFeW &) { n.Transp.veicTransp.UF = u("QQ"); }});
    casos.push_back({"vagao e balsa escritos como estao", 4.00, 55, [](TNFe &n, TNFeW &) {
                         n.Transp.vagao = u("VAGAO-7");
                         n.Transp.balsa = u("BALSA-2");
                     }});
    casos.push_back({"volumes com dois lacres e um volume vazio", 4.00, 55, [](TNFe &n, TNFeW &) {
                         TVolCollectionItem *v = n.Transp.Vol.New();
                         v->qVol = 3;
                         v->esp = u("CAIXA");
                         v->marca = u("LOJA");
                         v->nVol = u("1-3");
                         v->pesoL = c(12.5);
                         // Three decimals, which the weights carry; 12.5 above shows how the same
                         // format fills up a shorter value.
                         v->pesoB = c(13.125);
                         v->Lacres.New()->nLacre = u("L-001");
                         v->Lacres.New()->nLacre = u("L-002");
                         // A second volume with nothing filled. It shows whether an empty entry
                         // leaves a trace in the list and whether seals from the first one leak
                         // into it.
                         n.Transp.Vol.New();
                     }});

    // Billing.
    casos.push_back({"dup sem fat", 4.00, 55, [](TNFe &n, TNFeW &) {
                         TDupCollectionItem *d = n.Cobr.Dup.New();
                         d->nDup = u("001");
                         d->dVenc = QDateTime(QDate(2024, 4, 15), QTime(0, 0));
                         d->vDup = c(50.25);
                     }});
    // Relies on CamposFatObrigatorios being on by default. The next case has the same input with
    // the option off and the one after it repeats this input in 3.10, so the three blocks differ
    // only through option and layout.
    casos.push_back({"fat so com nFat e campos obrigatorios", 4.00, 55,
                     [](TNFe &n, TNFeW &) { n.Cobr.Fat.nFat = u("FAT-1"); }});
    casos.push_back({"fat so com nFat sem campos obrigatorios", 4.00, 55, [](TNFe &n, TNFeW &w) {
                         n.Cobr.Fat.nFat = u("FAT-1");
                         w.Opcoes.CamposFatObrigatorios = false;
                     }});
    casos.push_back({"fat so com nFat em 3.10 com a opcao ligada", 3.10, 55,
                     [](TNFe &n, TNFeW &) { n.Cobr.Fat.nFat = u("FAT-1"); }});
    casos.push_back({"fat so com espacos nao escreve cobr", 4.00, 55,
                     [](TNFe &n, TNFeW &) { n.Cobr.Fat.nFat = u("  "); }});
    // The same bare instalment, amount only, goes through 3.10 and then 4.00. The pair shows how
    // each layout treats an instalment with neither number nor due date.
    casos.push_back({"dup sem numero nem vencimento em 3.10", 3.10, 55,
                     [](TNFe &n, TNFeW &) { n.Cobr.Dup.New()->vDup = c(10); }});
    casos.push_back({"dup sem numero nem vencimento em 4.00", 4.00, 55,
                     [](TNFe &n, TNFeW &) { n.Cobr.Dup.New()->vDup = c(10); }});

    // Payments.
    casos.push_back({"pag vazio em 4.00", 4.00, 55, [](TNFe &n, TNFeW &) { n.pag.Clear(); }});
    casos.push_back({"dois pag em NFC-e 3.10", 3.10, 65, [](TNFe &n, TNFeW &) {
                         pagamento(n).indPag = ipg0;
                         TpagCollectionItem *p = n.pag.New();
                         p->tPag = tpag03;
                         p->vPag = c(10);
                         // The change belongs to the list and not to one payment. In this case two
                         // payments and the change have to be placed in the 3.10 form.
                         n.pag.vTroco = c(5);
                     }});
    // Nothing is changed, yet the case counts: the filled model has a payment, and model 55 in
    // 3.10 must not write it. The case above uses model 65 for contrast.
    casos.push_back({"NF-e 3.10 nao escreve pag", 3.10, 55, nada});
    casos.push_back({"cartao so com tpIntegra e troco", 4.00, 65, [](TNFe &n, TNFeW &) {
                         pagamento(n).tPag = tpag04;
                         // The integration type decides about the card group: set alone, as here,
                         // it opens the group, while the next case gives a CNPJ and a card brand
                         // without it and expects no card.
                         pagamento(n).tpIntegra = tint2;
                         n.pag.vTroco = c(4.75);
                     }});
    casos.push_back({"tpIntegra vazio com CNPJ nao escreve card", 4.00, 65, [](TNFe &n, TNFeW &) {
                         pagamento(n).tPag = tpag03;
                         pagamento(n).CNPJ = u("11444777000161");
                         pagamento(n).tBand = tband01;
                     }});
    // Half of a pair: UFPag is given without CNPJPag, whereas the complete payment below fills
    // both.
    casos.push_back({"UFPag sozinha", 4.00, 55, [](TNFe &n, TNFeW &) { pagamento(n).UFPag = u("SP"); }});
    casos.push_back({"pagamento completo em 4.00", 4.00, 55, [](TNFe &n, TNFeW &) {
                         TpagCollectionItem &p = pagamento(n);
                         p.indPag = ipg1;
                         p.tPag = tpag99;
                         // Free description of the payment, given along with code 99, the code for
                         // other means of payment.
                         p.xPag = u("PAGAMENTO COMBINADO");
                         p.dPag = QDateTime(QDate(2024, 3, 15), QTime(9, 0));
                         p.CNPJPag = u("11222333000181");
                         p.UFPag = u("SP");
                         p.tpIntegra = tint1;
                         p.CNPJ = u("11444777000161");
                         p.tBand = tband02;
                         p.cAut = u("AUT123");
                         p.CNPJReceb = u("11222333000181");
                         p.idTermPag = u("TERM-01");
                     }});
    casos.push_back({"infIntermed", 4.00, 55, [](TNFe &n, TNFeW &) {
                         n.infIntermed.CNPJ = u("11444777000161");
                         n.infIntermed.idCadIntTran = u("LOJA-DO-VENDEDOR");
                     }});

    // Additional information.
    casos.push_back({"xCampo com espacos em obsCont e obsFisco", 4.00, 55, [](TNFe &n, TNFeW &) {
                         n.InfAdic.infCpl = u("PEDIDO 123");
                         TobsContCollectionItem *oc = n.InfAdic.obsCont.New();
                         // The same padded name goes into both lists, the taxpayer's and the tax
                         // office's notes, so their treatment of blanks can be compared side by
                         // side in the golden text.
                         oc->xCampo = u(" Campo ");
                         oc->xTexto = u("TEXTO");
                         TobsFiscoCollectionItem *of = n.InfAdic.obsFisco.New();
                         of->xCampo = u(" Campo ");
                         of->xTexto = u("TEXTO");
                     }});
    casos.push_back({"xCampo longo, vazio e com aspas", 4.00, 55, [](TNFe &n, TNFeW &) {
                         TobsContCollectionItem *oc = n.InfAdic.obsCont.New();
                         // Counts 21 characters, one more than the 20 allowed for the field, so it
                         // reaches the size check.
                         oc->xCampo = u("CAMPO_COM_21_LETRAS_X");
                         oc->xTexto = u("A");
                         TobsContCollectionItem *oc2 = n.InfAdic.obsCont.New();
                         oc2->xCampo = u("  ");
                         oc2->xTexto = u("B");
                         TobsFiscoCollectionItem *of = n.InfAdic.obsFisco.New();
                         // The name is written as an XML attribute. A quotation mark would end the
                         // attribute early, and an ampersand or a less-than sign would make the
                         // document malformed, so all three must be escaped.
                         of->xCampo = u("A\"B&C<D");
                         of->xTexto = u("C");
                     }});
    casos.push_back({"onze obsCont", 4.00, 55, [](TNFe &n, TNFeW &) {
                         // One above the limit of ten. ListasAlemDoMaximo goes over the limit with
                         // obsFisco but not with this list, so the alert for obsCont is pinned
                         // here.
                         for (int i = 1; i <= 11; ++i) {
                             TobsContCollectionItem *o = n.InfAdic.obsCont.New();
                             o->xCampo = u("C%1").arg(i);
                             o->xTexto = u("T%1").arg(i);
                         }
                     }});
    casos.push_back({"tpAto so para a SEFAZ", 4.00, 55, [](TNFe &n, TNFeW &) {
                         // Three combinations: tax office with an act type, tax office without
                         // one, and a federal court with one. The last has a type in the model
                         // that must not be written, because the act type goes only with the tax
                         // office as origin.
                         TprocRefCollectionItem *a = n.InfAdic.procRef.New();
                         a->nProc = u("PROC-1");
                         a->indProc = iprSEFAZ;
                         a->tpAto = atcTermoAcordo;
                         TprocRefCollectionItem *b = n.InfAdic.procRef.New();
                         b->nProc = u("PROC-2");
                         b->indProc = iprSEFAZ;
                         b->tpAto = atcNenhum;
                         TprocRefCollectionItem *d = n.InfAdic.procRef.New();
                         d->nProc = u("PROC-3");
                         d->indProc = iprJusticaFederal;
                         d->tpAto = atcRegimeEspecial;
                     }});

    // Export, purchase, sugar cane.
    casos.push_back({"exporta com UFSaidaPais vazia", 4.00, 55,
                     [](TNFe &n, TNFeW &) { n.Exporta.xLocExporta = u("PORTO DE SANTOS"); }});
    casos.push_back({"exporta 4.00 completa", 4.00, 55, [](TNFe &n, TNFeW &) {
                         n.Exporta.UFSaidaPais = u("SP");
                         n.Exporta.xLocExporta = u("PORTO DE SANTOS");
                         n.Exporta.xLocDespacho = u("RECINTO ALFANDEGADO");
                         n.Exporta.UFEmbarq = u("RJ");
                     }});
    casos.push_back({"exporta 2.00 com os campos de embarque", 2.00, 55, [](TNFe &n, TNFeW &) {
                         // Fields of the older and of the newer export group are filled at once.
                         // The golden text shows which of them the 2.00 layout takes.
                         n.Exporta.UFEmbarq = u("RJ");
                         n.Exporta.xLocEmbarq = u("PORTO DO RIO");
                         n.Exporta.UFSaidaPais = u("SP");
                     }});
    casos.push_back({"compra", 4.00, 55, [](TNFe &n, TNFeW &) {
                         n.Compra.xNEmp = u("EMP-2024-1");
                         n.Compra.xCont = u("CONTRATO 9");
                     }});
    casos.push_back({"cana", 4.00, 55, [](TNFe &n, TNFeW &) {
                         TCana &c0 = n.Cana;
                         c0.safra = u("2023/2024");
                         c0.ref = u("03/2024");
                         TForDiaCollectionItem *f = c0.ForDia.New();
                         f->dia = 1;
                         f->qtde = c(10.5);
                         TForDiaCollectionItem *f2 = c0.ForDia.New();
                         f2->dia = 2;
                         f2->qtde = c(11);
                         // The amounts agree with each other: 10.5 and 11 make 21.5 for the month,
                         // with 100 from before 121.5 in all, and 500 less the deduction of 1.5
                         // leaves 498.5. Change them together.
                         c0.qTotMes = 21.5;
                         c0.qTotAnt = 100;
                         c0.qTotGer = 121.5;
                         TDeducCollectionItem *d = c0.Deduc.New();
                         d->xDed = u("TAXA");
                         d->vDed = c(1.5);
                         c0.vFor = c(500);
                         c0.vTotDed = c(1.5);
                         c0.vLiqFor = c(498.5);
                     }});

    // Technical responsible.
    const auto respTec = [](TNFe &n) {
        n.infRespTec.CNPJ = u("11.444.777/0001-61");
        n.infRespTec.xContato = u("FULANO DE TAL");
        n.infRespTec.email = u("suporte@exemplo.com.br");
        n.infRespTec.fone = u("1133334444");
        n.infRespTec.idCSRT = 7; // the model's own values are not written
        n.infRespTec.hashCSRT = u("nao-usado");
    };
    casos.push_back({"infRespTec sem CSRT", 4.00, 55, [respTec](TNFe &n, TNFeW &) { respTec(n); }});
    // This case and the two after it try the pair of id and code: id alone, code alone, both. The
    // two CSRT tags are written only when both are set, which HashCSRT checks too.
    casos.push_back({"infRespTec com IdCSRT 1 e CSRT vazio", 4.00, 55, [respTec](TNFe &n, TNFeW &w) {
                         respTec(n);
                         w.IdCSRT = 1;
                     }});
    casos.push_back({"infRespTec com CSRT e IdCSRT 0", 4.00, 55, [respTec](TNFe &n, TNFeW &w) {
                         respTec(n);
                         w.CSRT = u(kCSRT);
                     }});
    casos.push_back({"infRespTec com CSRT", 4.00, 55, [respTec](TNFe &n, TNFeW &w) {
                         respTec(n);
                         w.IdCSRT = 1;
                         w.CSRT = u(kCSRT);
                     }});
    // Id and code are complete here, so the layout version is the only reason for the group to
    // stay out.
    casos.push_back({"infRespTec de 3.10 nao e escrito", 3.10, 55, [respTec](TNFe &n, TNFeW &w) {
                         respTec(n);
                         w.IdCSRT = 1;
                         w.CSRT = u(kCSRT);
                     }});
    return casos;
}

// A complete 4.00 document of one kind: the fixed document of the support
// header, changed by the builder.
struct DocumentoCompleto
{
    // Used as the trace and failure text, not written to a golden file, so it may be changed
    // freely.
    const char *nome;
    int mod;
    // Takes the writer as well, because the document with CSRT sets its id and code there. It may
    // add list entries, so it must run once per model; a second call would append them again.
    std::function<void(TNFe &, TNFeW &)> montar;
};

// The taxes follow from the base of 50.25: 18% is 9.045, written 9.05; 1.65% is 0.829, written
// 0.83; 7.6% is 3.819, written 3.82. FormaTXT uses the item as well, so new numbers also change
// the expected TXT files.
void itemTributado(TDetCollectionItem &d)
{
    TICMS &i = d.Imposto.ICMS;
    i.CST = cst00;
    i.vBC = c(50.25);
    i.pICMS = c(18);
    i.vICMS = c(9.05);
    d.Imposto.PIS.CST = pis01;
    d.Imposto.PIS.vBC = c(50.25);
    d.Imposto.PIS.pPIS = c(1.65);
    d.Imposto.PIS.vPIS = c(0.83);
    d.Imposto.COFINS.CST = cof01;
    d.Imposto.COFINS.vBC = c(50.25);
    d.Imposto.COFINS.pCOFINS = c(7.6);
    d.Imposto.COFINS.vCOFINS = c(3.82);
}

// Both the schema test and the repeat test run over these rows. A document added here has to be
// valid and raise no alert, and its builder must give the same result each time it is applied to a
// new model.
std::vector<DocumentoCompleto> documentosCompletos()
{
    std::vector<DocumentoCompleto> docs;
    docs.push_back({"regime normal com cobranca e informacoes adicionais", 55, [](TNFe &n, TNFeW &) {
                        itemTributado(*n.Det.Items(0));
                        // The totals repeat the taxes of the single item, and vTotTrib is their
                        // sum: 9.05 + 0.83 + 3.82 = 13.70. The schema checks form and order, not
                        // sums, so a wrong total would not be reported.
                        TICMSTot &t = n.Total.ICMSTot;
                        t.vBC = c(50.25);
                        t.vICMS = c(9.05);
                        t.vPIS = c(0.83);
                        t.vCOFINS = c(3.82);
                        t.vTotTrib = c(13.7);
                        n.Total.retTrib.vRetPIS = c(0.3);
                        n.Transp.modFrete = mfContaEmitente;
                        n.Transp.Transporta.CNPJCPF = u("11444777000161");
                        n.Transp.Transporta.xNome = u("TRANSPORTES TESTE LTDA");
                        n.Transp.Transporta.IE = u("ISENTO");
                        n.Transp.Transporta.UF = u("SP");
                        n.Transp.veicTransp.placa = u("ABC1D23");
                        n.Transp.veicTransp.UF = u("SP");
                        n.Cobr.Fat.nFat = u("FAT-1");
                        n.Cobr.Fat.vOrig = c(50.25);
                        n.Cobr.Fat.vLiq = c(50.25);
                        TDupCollectionItem *d = n.Cobr.Dup.New();
                        d->nDup = u("001");
                        d->dVenc = QDateTime(QDate(2024, 4, 15), QTime(0, 0));
                        d->vDup = c(50.25);
                        n.pag.Items(0)->tPag = tpag15;
                        // The indicator in ide announces an intermediary, so the infIntermed group
                        // is filled with it. Change both or neither.
                        n.Ide.indIntermed = iiComIntermediador;
                        n.infIntermed.CNPJ = u("11444777000161");
                        n.infIntermed.idCadIntTran = u("VENDEDOR-1");
                        n.InfAdic.infAdFisco = u("INFORMACAO AO FISCO");
                        n.InfAdic.infCpl = u("PEDIDO 123");
                        TobsContCollectionItem *oc = n.InfAdic.obsCont.New();
                        oc->xCampo = u("Vendedor");
                        oc->xTexto = u("JOAO");
                        TobsFiscoCollectionItem *of = n.InfAdic.obsFisco.New();
                        of->xCampo = u("Regime");
                        of->xTexto = u("ESPECIAL");
                        TprocRefCollectionItem *p = n.InfAdic.procRef.New();
                        p->nProc = u("PROC-1");
                        p->indProc = iprSEFAZ;
                        p->tpAto = atcTermoAcordo;
                        n.Compra.xPed = u("PED-9");
                    }});
    docs.push_back({"Simples Nacional", 55, [](TNFe &n, TNFeW &) {
                        // The tax regime of the issuer decides which code the item carries: with
                        // the Simples Nacional it is CSOSN, not the CST used in the document
                        // above.
                        n.Emit.CRT = crt1;
                        n.Det.Items(0)->Imposto.ICMS.CSOSN = csosn102;
                    }});
    docs.push_back({"NFC-e com dois pagamentos, cartao e troco", 65, [](TNFe &n, TNFeW &) {
                        n.Transp.modFrete = mfSemFrete;
                        TpagCollectionItem &dinheiro = *n.pag.Items(0);
                        dinheiro.indPag = ipg0;
                        // The cash of 30 and the card payment of 25.25 come to 55.25, which is
                        // 50.25 for the goods plus the change of 5 set on the list.
                        dinheiro.vPag = c(30);
                        TpagCollectionItem *cartao = n.pag.New();
                        cartao->tPag = tpag03;
                        cartao->vPag = c(25.25);
                        // Needed for the card group to appear at all; the CNPJ, the brand and the
                        // authorisation code below depend on it, as the payment cases show.
                        cartao->tpIntegra = tint2;
                        cartao->CNPJ = u("11444777000161");
                        cartao->tBand = tband01;
                        cartao->cAut = u("AUT-998877");
                        n.pag.vTroco = c(5);
                    }});
    docs.push_back({"exportacao", 55, [](TNFe &n, TNFeW &) {
                        n.Ide.idDest = idd3;
                        n.Ide.natOp = u("EXPORTACAO");
                        n.Det.Items(0)->Prod.CFOP = u("7.101");
                        n.Det.Items(0)->Imposto.ICMS.CST = cst41;
                        // The national document is cleared so that the foreign id identifies the
                        // recipient, with iie9 for a buyer without a state registration.
                        n.Dest.CNPJCPF.clear();
                        n.Dest.idEstrangeiro = u("AR-30712345");
                        n.Dest.indIEDest = iie9;
                        n.Dest.enderDest.cPais = 1058;
                        n.Exporta.UFSaidaPais = u("SP");
                        n.Exporta.xLocExporta = u("PORTO DE SANTOS");
                        n.Exporta.xLocDespacho = u("RECINTO ALFANDEGADO");
                    }});
    docs.push_back({"servicos com ISSQN", 55, [](TNFe &n, TNFeW &) {
                        TDetCollectionItem &d = *n.Det.Items(0);
                        d.Prod.NCM = u("00");
                        // The dot is removed on writing; the schema takes four digits only.
                        d.Prod.CFOP = u("5.933");
                        TISSQN &s = d.Imposto.ISSQN;
                        s.vBC = c(50.25);
                        s.vAliq = c(5);
                        s.vISSQN = c(2.51);
                        s.cMunFG = 3550308;
                        s.cListServ = u("14.01");
                        s.indISS = iiss1;
                        s.indIncentivo = iinc2;
                        TISSQNtot &t = n.Total.ISSQNtot;
                        t.vServ = c(50.25);
                        t.vBC = c(50.25);
                        t.vISS = c(2.51);
                        t.dCompet = QDateTime(QDate(2024, 3, 15), QTime(0, 0));
                        t.cRegTrib = RTISSMicroempresaMunicipal;
                        // The amount counts as a service in ISSQNtot.vServ, so the goods total is
                        // set back to zero. The tax there is 5% of 50.25, which is 2.5125 and is
                        // written as 2.51.
                        n.Total.ICMSTot.vProd = c(0);
                    }});
    docs.push_back({"combustivel", 55, [](TNFe &n, TNFeW &) {
                        TComb &cb = n.Det.Items(0)->Prod.Comb;
                        n.Det.Items(0)->Prod.NCM = u("27101259");
                        cb.cProdANP = 320102001;
                        cb.descANP = u("GASOLINA C COMUM");
                        cb.UFCons = u("SP");
                        // The single-phase quantity and tax are set in the totals only: 40 units
                        // at 1.38 give 55.20. The document passes because a schema does not
                        // compare totals with items.
                        TICMSTot &t = n.Total.ICMSTot;
                        t.qBCMono = c(40);
                        t.vICMSMono = c(55.2);
                    }});
    docs.push_back({"veiculo novo", 55, [](TNFe &n, TNFeW &) {
                        TveicProd &v = n.Det.Items(0)->Prod.veicProd;
                        // The schema wants exactly 17 characters here. Most numbers of this group,
                        // such as power and weights, are strings in the model and go out as text,
                        // while the years are integers.
                        v.chassi = u("9BWZZZ377VT004251");
                        v.cCor = u("01");
                        v.xCor = u("PRATA");
                        v.pot = u("100");
                        v.cilin = u("1600");
                        v.pesoL = u("1000");
                        v.pesoB = u("1100");
                        v.nSerie = u("123");
                        v.tpComb = u("16");
                        v.nMotor = u("MOTOR1");
                        v.CMT = u("1500");
                        v.dist = u("2500");
                        v.anoMod = 2024;
                        v.anoFab = 2024;
                        v.tpPint = u("M");
                        v.tpVeic = 6;
                        v.espVeic = 1;
                        v.VIN = u("N");
                        v.cMod = u("123456");
                        v.cCorDENATRAN = u("10");
                        v.lota = 5;
                        v.tpRest = 0;
                    }});
    docs.push_back({"varios volumes com lacres e reboques", 55, [](TNFe &n, TNFeW &) {
                        n.Transp.modFrete = mfContaTerceiros;
                        n.Transp.retTransp.vServ = c(80);
                        n.Transp.retTransp.vBCRet = c(80);
                        n.Transp.retTransp.pICMSRet = c(12);
                        // 12% of the base of 80. All retention fields are filled, unlike in the
                        // case table, where the group is tried with single fields.
                        n.Transp.retTransp.vICMSRet = c(9.6);
                        n.Transp.retTransp.CFOP = u("5352");
                        n.Transp.retTransp.cMunFG = 3550308;
                        n.Transp.veicTransp.placa = u("ABC1D23");
                        n.Transp.veicTransp.UF = u("SP");
                        n.Transp.veicTransp.RNTC = u("12345678");
                        for (int i = 0; i < 2; ++i) {
                            TreboqueCollectionItem *r = n.Transp.reboque.New();
                            r->placa = u("REB%1A00").arg(i);
                            r->UF = u("PR");
                        }
                        // Volume i gets i seals, so the three hold 1, 2 and 3, and the labels run
                        // from L-1-0 to L-3-2. A seal written under the wrong volume can be
                        // recognised by its first number.
                        for (int i = 1; i <= 3; ++i) {
                            TVolCollectionItem *v = n.Transp.Vol.New();
                            v->qVol = i;
                            v->esp = u("CAIXA");
                            v->pesoL = c(i * 1.5);
                            v->pesoB = c(i * 1.75);
                            for (int k = 0; k < i; ++k)
                                v->Lacres.New()->nLacre = u("L-%1-%2").arg(i).arg(k);
                        }
                    }});
    docs.push_back({"duplicatas", 55, [](TNFe &n, TNFeW &) {
                        n.Cobr.Fat.nFat = u("FAT-7");
                        n.Cobr.Fat.vOrig = c(50.25);
                        n.Cobr.Fat.vLiq = c(50.25);
                        // Three instalments of 16.75 make the 50.25 of the invoice. They are
                        // numbered 001 to 003 by padding to three digits and fall due on the 15th
                        // of April, May and June; the month is 3 + i, so more than nine would give
                        // an invalid date.
                        for (int i = 1; i <= 3; ++i) {
                            TDupCollectionItem *d = n.Cobr.Dup.New();
                            d->nDup = u("%1").arg(i, 3, 10, QLatin1Char('0'));
                            d->dVenc = QDateTime(QDate(2024, 3 + i, 15), QTime(0, 0));
                            d->vDup = c(i == 3 ? 16.75 : 16.75);
                        }
                        n.pag.Items(0)->tPag = tpag15;
                    }});
    docs.push_back({"responsavel tecnico com CSRT", 55, [](TNFe &n, TNFeW &w) {
                        n.infRespTec.CNPJ = u("11444777000161");
                        n.infRespTec.xContato = u("FULANO DE TAL");
                        n.infRespTec.email = u("suporte@exemplo.com.br");
                        n.infRespTec.fone = u("1133334444");
                        // Set on the writer; the id and hash in the model itself are not used. The
                        // hash depends on the access key, so it can only be computed while the
                        // document is written.
                        w.IdCSRT = 1;
                        w.CSRT = u(kCSRT);
                    }});
    docs.push_back({"cana e compra", 55, [](TNFe &n, TNFeW &) {
                        n.Compra.xNEmp = u("EMP-1");
                        n.Cana.safra = u("2023/2024");
                        n.Cana.ref = u("03/2024");
                        TForDiaCollectionItem *f = n.Cana.ForDia.New();
                        f->dia = 5;
                        f->qtde = c(10.5);
                        // Equal to the delivery of the single day, and to the overall total, since
                        // nothing was delivered before.
                        n.Cana.qTotMes = 10.5;
                        n.Cana.qTotGer = 10.5;
                        n.Cana.vFor = c(100);
                        n.Cana.vLiqFor = c(100);
                    }});
    return docs;
}

// Converted to std::string so that a failed comparison prints the alerts as readable text.
std::vector<std::string> linhasDeAlerta(const TNFeW &w)
{
    std::vector<std::string> r;
    for (const QString &a : w.Gerador.ListaDeAlertas)
        r.push_back(a.toStdString());
    return r;
}

// SHA-1 of the text, Base64, as the openssl command line computes it.
QString hashPeloOpenSSL(const QString &texto)
{
    QProcess dgst, b64;
    // The pipe between the two programs must be set before either starts. The first one's raw
    // output then goes straight into the second, and its result is independent of the hash code
    // used by the writer.
    dgst.setStandardOutputProcess(&b64);
    // The binary switch makes openssl give the 20 raw bytes; Base64 over the usual hex text would
    // be a different and longer string. The -A switch of the second command keeps the result on
    // one line.
    dgst.start(u("openssl"), {u("dgst"), u("-sha1"), u("-binary")});
    b64.start(u("openssl"), {u("base64"), u("-A")});
    if (!dgst.waitForStarted() || !b64.waitForStarted())
        return u("openssl ausente");
    dgst.write(texto.toUtf8());
    // Closing the input tells openssl that the text is complete; until then it would wait for more
    // and give no digest. The first process must end before the second sees the end of its own
    // input.
    dgst.closeWriteChannel();
    dgst.waitForFinished();
    b64.waitForFinished();
    return QString::fromLatin1(b64.readAllStandardOutput()).trimmed();
}

} // namespace testefecho

using namespace testefecho;

TEST(DfeNFeWFecho, TabelaDeCasos)
{
    FusoFixo fuso;
    QString texto;
    for (const CasoFecho &caso : casosFecho()) {
        TNFe nfe;
        preencher(nfe, caso.versao, caso.mod);
        TNFeW w(nfe);
        // The writer is built first because the case may change it. Changes made to nfe here still
        // reach the output, as the writer works on this model and not on an earlier copy.
        caso.ajustar(nfe, w);
        w.GerarXml();
        // Name and version are replaced in one call, so a percent sign in a name cannot be taken
        // for a later placeholder. The heading comes after GerarXml, when the version text belongs
        // to this document.
        texto += u("== %1 (%2, modelo %3) ==\n").arg(u(caso.nome), w.VersaoTexto()).arg(caso.mod);
        texto += fragmentoFecho(w.Gerador.ArquivoFormatoXML) + u("\n");
        // Alerts go into the golden text under their fragment, so a changed, lost or new alert
        // shows in the diff even when the XML stays the same.
        for (const QString &a : w.Gerador.ListaDeAlertas)
            texto += a + u("\n");
    }
    // All cases are compared at once, after the loop. Rewriting the expected file therefore takes
    // one run and stores every case.
    const QString erro = conferirEsperado(u("fecho_casos.txt"), texto);
    EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
}

TEST(DfeNFeWFecho, DocumentosCompletosNoEsquema)
{
    FusoFixo fuso;
    for (const DocumentoCompleto &doc : documentosCompletos()) {
        SCOPED_TRACE(doc.nome);
        TNFe nfe;
        preencher(nfe, 4.00, doc.mod);
        assinar(nfe);
        TNFeW w(nfe);
        doc.montar(nfe, w);
        w.GerarXml();
        // Alerts are compared before the schema because they name the field at fault; an empty
        // list is required even if the document would be valid.
        EXPECT_EQ(linhasDeAlerta(w), std::vector<std::string>());
        EXPECT_EQ(errosDeEsquema(w.Gerador.ArquivoFormatoXML, u("schemas/nfe/nfe_v4.00.xsd")).toStdString(),
                  "")
            << w.Gerador.ArquivoFormatoXML.toStdString();
    }
}

// Every list beyond its limit raises its one count alert and is written whole.
TEST(DfeNFeWFecho, ListasAlemDoMaximo)
{
    FusoFixo fuso;
    TNFe nfe;
    preencher(nfe, 4.00);
    // These 120 and the one from preencher make 121 payments against a limit of 100. The lists
    // below start empty and go over by one: 121 instalments for 120, 11 notes for 10, 101
    // processes for 100.
    for (int i = 0; i < 120; ++i)
        nfe.pag.New()->vPag = c(1);
    for (int i = 0; i < 121; ++i) {
        TDupCollectionItem *d = nfe.Cobr.Dup.New();
        d->nDup = u("%1").arg(i + 1);
        d->dVenc = QDateTime(QDate(2024, 5, 1), QTime(0, 0));
        d->vDup = c(1);
    }
    for (int i = 0; i < 11; ++i) {
        TobsFiscoCollectionItem *o = nfe.InfAdic.obsFisco.New();
        o->xCampo = u("C");
        o->xTexto = u("T");
    }
    for (int i = 0; i < 101; ++i) {
        TprocRefCollectionItem *p = nfe.InfAdic.procRef.New();
        p->nProc = u("P");
        p->indProc = iprOutros;
    }
    // The day numbers run up to 32, one beyond the 31 allowed. Both the surplus entry and its
    // number are accepted with a single count alert, as the exact list below shows.
    for (int i = 0; i < 32; ++i) {
        TForDiaCollectionItem *f = nfe.Cana.ForDia.New();
        f->dia = i + 1;
        f->qtde = c(1);
    }
    for (int i = 0; i < 11; ++i) {
        TDeducCollectionItem *d = nfe.Cana.Deduc.New();
        d->xDed = u("D");
        d->vDed = c(1);
    }
    TNFeW w(nfe);
    w.GerarXml();
    const QString &x = w.Gerador.ArquivoFormatoXML;
    // The surplus entries are written and not cut off. Tags with attributes are counted with a
    // blank after the name, since they do not close there.
    EXPECT_EQ(x.count(u("<detPag>")), 121);
    EXPECT_EQ(x.count(u("<dup>")), 121);
    EXPECT_EQ(x.count(u("<obsFisco ")), 11);
    EXPECT_EQ(x.count(u("<procRef>")), 101);
    EXPECT_EQ(x.count(u("<forDia ")), 32);
    EXPECT_EQ(x.count(u("<deduc>")), 11);
    // The alerts from their field ID on (an open forDia, whose tag carries an
    // attribute, stays in the tag path of later alerts).
    const QString maximo = u("Número de ocorrências maior que o máximo permitido - Máximo ");
    // In the order of writing: billing, payments, notes, processes, sugar cane. The comparison is
    // exact, so a seventh alert of any kind fails as well.
    const std::vector<std::string> esperados = {
        (u("ID:Y07/dup(Numero do item) - ") + maximo + u("120.")).toStdString(),
        (u("ID:YA01/pag() - ") + maximo + u("100.")).toStdString(),
        (u("ID:Z07/obsFisco(Observações de interesse do Fisco) - ") + maximo + u("10.")).toStdString(),
        (u("ID:Z10/procRef() - ") + maximo + u("100.")).toStdString(),
        (u("ID:ZC04/forDia(Grupo de Fornecimento diário de cana) - ") + maximo + u("31.")).toStdString(),
        (u("ID:ZC10/deduc(Grupo de Deduções – Taxas e Contribuições) - ") + maximo + u("10.")).toStdString(),
    };
    std::vector<std::string> obtidos;
    for (const QString &a : w.Gerador.ListaDeAlertas)
        obtidos.push_back(a.mid(a.indexOf(u(" ID:")) + 1).toStdString());
    EXPECT_EQ(obtidos, esperados);
}

TEST(DfeNFeWFecho, HashCSRT)
{
    FusoFixo fuso;
    // Returns the XML, the TXT and the alerts joined in one text, so that a single search covers
    // every output in which the code could appear. The key comes back through the last parameter,
    // because the hash is checked against it.
    const auto escrever = [](int nNF, int id, const QString &csrt, QString &chave) {
        TNFe nfe;
        preencher(nfe, 4.00);
        nfe.Ide.nNF = nNF;
        nfe.infRespTec.CNPJ = u("11444777000161");
        nfe.infRespTec.xContato = u("FULANO DE TAL");
        nfe.infRespTec.email = u("suporte@exemplo.com.br");
        nfe.infRespTec.fone = u("1133334444");
        TNFeW w(nfe);
        w.Opcoes.GerarTXTSimultaneamente = true;
        w.IdCSRT = id;
        w.CSRT = csrt;
        w.GerarXml();
        chave = w.ChaveNFe();
        return w.Gerador.ArquivoFormatoXML + w.Gerador.ArquivoFormatoTXT +
               w.Gerador.ListaDeAlertas.join(u("\n"));
    };
    const auto hashDe = [](const QString &saida) {
        const qsizetype i = saida.indexOf(u("<hashCSRT>"));
        const qsizetype f = saida.indexOf(u("</hashCSRT>"));
        // The opening tag has 10 characters, which are skipped at the start and taken off the
        // length. A null string comes back if either tag is absent, so a document without a hash
        // fails the size check.
        return i < 0 || f < i ? QString() : saida.mid(i + 10, f - i - 10);
    };
    const QString csrt = u(kCSRT);
    QString chave1, chave2, chave;
    const QString saida1 = escrever(1234, 1, csrt, chave1);
    // Only the document number differs from the first call. It is part of the access key, so the
    // hash must differ too, although id and code are the same.
    const QString saida2 = escrever(1235, 1, csrt, chave2);
    const QString hash1 = hashDe(saida1);
    // A SHA-1 digest has 20 bytes, which Base64 turns into 28 characters including the padding.
    EXPECT_EQ(hash1.size(), 28);
    EXPECT_TRUE(saida1.contains(u("<idCSRT>01</idCSRT><hashCSRT>")));
    // Fixes what is hashed: the code first, the 44-digit key directly after it, with nothing in
    // between.
    EXPECT_EQ(hash1, hashPeloOpenSSL(csrt + chave1));
    EXPECT_EQ(hashDe(saida2), hashPeloOpenSSL(csrt + chave2));
    EXPECT_NE(hashDe(saida2), hash1);
    EXPECT_FALSE(saida1.contains(csrt));

    // A CSRT too short for the hash size still never shows, not even in the
    // size alert of a field.
    EXPECT_FALSE(escrever(1234, 100, csrt, chave).contains(csrt));
    // Either half of the pair is left out in turn, id 0 and then an empty code. Neither tag may
    // appear, as one without the other would be incomplete.
    for (const QString &s : {escrever(1234, 0, csrt, chave), escrever(1234, 1, QString(), chave)}) {
        EXPECT_FALSE(s.contains(u("idCSRT")));
        EXPECT_FALSE(s.contains(u("hashCSRT")));
        EXPECT_FALSE(s.contains(csrt));
    }
}

// Writing the same model again gives the same bytes, indented or not.
TEST(DfeNFeWFecho, MesmaSaidaAoEscreverDeNovo)
{
    FusoFixo fuso;
    for (bool identar : {false, true}) {
        SCOPED_TRACE(identar);
        for (const DocumentoCompleto &doc : documentosCompletos()) {
            TNFe n;
            preencher(n, 4.00, doc.mod);
            TNFeW w(n);
            doc.montar(n, w);
            // Has to be set before GerarXml, which builds the text with it.
            w.Gerador.Opcoes.IdentarXML = identar;
            w.GerarXml();
            const QString primeira = w.Gerador.ArquivoFormatoXML;
            // The model now holds what the first write stored in it, and the writer holds its
            // earlier output and state. Equal text shows that neither is added to or changed by
            // writing twice.
            w.GerarXml();
            EXPECT_EQ(w.Gerador.ArquivoFormatoXML.toStdString(), primeira.toStdString()) << doc.nome;
            // A new pair built the same way, not a reuse of the first: applying the builder again
            // to n would append its list entries a second time. Equal text here shows that the
            // output depends on the model alone.
            TNFe m;
            preencher(m, 4.00, doc.mod);
            TNFeW outro(m);
            doc.montar(m, outro);
            outro.Gerador.Opcoes.IdentarXML = identar;
            outro.GerarXml();
            EXPECT_EQ(outro.Gerador.ArquivoFormatoXML.toStdString(), primeira.toStdString()) << doc.nome;
        }
    }
}

TEST(DfeNFeWFecho, LayoutTXT)
{
    const QString l400 = ObterLayoutTXT(u("4.00"));
    // The separator is line feed then carriage return, the reverse of the usual order. The three
    // equal counts prove that neither character occurs outside such a pair.
    EXPECT_EQ(l400.count(u("\n\r")), 130);
    EXPECT_EQ(l400.count(QLatin1Char('\n')), 130);
    EXPECT_EQ(l400.count(QLatin1Char('\r')), 130);
    EXPECT_TRUE(l400.endsWith(u("\n\r")));
    EXPECT_EQ(l400, l400.toUpper());
    // The text ends with a separator, which would leave an empty last piece; skipping empty parts
    // drops it and the list size equals the number of rows.
    const QStringList linhas = l400.split(u("\n\r"), Qt::SkipEmptyParts);
    // Stops the test on a wrong size, since rows 0 and 1 are read by index next.
    ASSERT_EQ(linhas.size(), 130);
    EXPECT_TRUE(linhas[0].startsWith(u("<B>")) && linhas[0].endsWith(u(" NOTA FISCAL|1")))
        << linhas[0].toStdString();
    EXPECT_TRUE(linhas[1].startsWith(u("<B01>")) && linhas[1].endsWith(u(" A|4.00|^ID^")))
        << linhas[1].toStdString();
    EXPECT_TRUE(
        linhas.contains(u("<ZC>     ZB|SAFRA¨|REF¨|QTOTMES¨|QTOTANT¨|QTOTGER¨|VFOR¨|VTOTDED¨|VLIQFOR¨")));
    EXPECT_TRUE(linhas.contains(u("<N01>    N|")));
    EXPECT_TRUE(linhas.contains(u("<Q01>    Q")));

    for (const char *v : {"1.10", "2.00", "3.10"}) {
        const QString l = ObterLayoutTXT(u(v));
        // The row that opens the document carries the version, so a layout returned for the wrong
        // version is caught here even if it is otherwise well formed.
        EXPECT_TRUE(l.contains(u(" A|%1|^ID^\n\r").arg(u(v)))) << v;
        EXPECT_EQ(l, l.toUpper()) << v;
        EXPECT_EQ(l.count(u("\n\r")), l.count(QLatin1Char('\n'))) << v;
    }
    // The version is matched as exact text. A shortened number, an empty string and a trailing
    // blank all give an empty layout, not the nearest version.
    for (const char *v : {"4.0", "", "4.00 ", "3.1"})
        EXPECT_TRUE(ObterLayoutTXT(u(v)).isEmpty()) << v;
}

TEST(DfeNFeWFecho, FormaTXT)
{
    FusoFixo fuso;
    // Builds the same document for both versions and returns only its TXT. The flag leaves the
    // volume and its seal out, while everything else stays equal, so a difference can be put down
    // to them.
    const auto escrever = [](double versao, bool volumes) {
        TNFe nfe;
        preencher(nfe, versao);
        itemTributado(*nfe.Det.Items(0));
        nfe.Transp.Transporta.CNPJCPF = u("11444777000161");
        nfe.Transp.Transporta.xNome = u("TRANSPORTES TESTE LTDA");
        nfe.Cobr.Fat.nFat = u("FAT-1");
        nfe.Cobr.Fat.vOrig = c(50.25);
        nfe.Cobr.Fat.vLiq = c(50.25);
        TDupCollectionItem *d = nfe.Cobr.Dup.New();
        d->nDup = u("001");
        d->dVenc = QDateTime(QDate(2024, 4, 15), QTime(0, 0));
        d->vDup = c(50.25);
        if (volumes) {
            TVolCollectionItem *v = nfe.Transp.Vol.New();
            // Brand, number and net weight stay unset on purpose of the row check below, which
            // needs empty fields between the filled ones.
            v->qVol = 2;
            v->esp = u("CAIXA");
            v->pesoB = c(3.5);
            v->Lacres.New()->nLacre = u("L-1");
        }
        TobsContCollectionItem *o = nfe.InfAdic.obsCont.New();
        o->xCampo = u("Vendedor");
        o->xTexto = u("JOAO");
        TNFeW w(nfe);
        // Without this the TXT stays empty, as the end of the test shows. It has to be set before
        // GerarXml, because both forms are produced in the same pass.
        w.Opcoes.GerarTXTSimultaneamente = true;
        w.GerarXml();
        return w.Gerador.ArquivoFormatoTXT;
    };
    const QString txt = escrever(4.00, true);
    const QString erro = conferirEsperado(u("nfe400.txt"), txt);
    EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
    // Quantity 2 and kind CAIXA come first, then brand and number as empty fields that keep their
    // separators, so later fields do not move. The leading line break ties the match to the start
    // of a row, and here it is carriage return first, unlike in the layout text.
    EXPECT_TRUE(txt.contains(u("\r\nX26|2|CAIXA|||")));

    const QString semVolumes = escrever(4.00, false);
    // Without volumes the rows for the volume and its seal must be gone, not written with empty
    // fields, while the transport row that comes before them stays with its freight code 9.
    EXPECT_FALSE(semVolumes.contains(u("X26|")));
    EXPECT_FALSE(semVolumes.contains(u("X33|")));
    EXPECT_TRUE(semVolumes.contains(u("\r\nX|9\r\n")));

    // The same content in 3.10 has its own expected file, so a change meant for one version that
    // reaches the other is noticed.
    const QString erro310 = conferirEsperado(u("nfe310.txt"), escrever(3.10, true));
    EXPECT_TRUE(erro310.isEmpty()) << erro310.toStdString();

    // Without the option no TXT is produced.
    TNFe nfe;
    preencher(nfe, 4.00);
    TNFeW w(nfe);
    w.GerarXml();
    EXPECT_TRUE(w.Gerador.ArquivoFormatoTXT.isEmpty());
}
