// The manifest in memory: a new document and its defaults, the lists and
// what their new items hold, a deep tree freed with its owner, and the
// manifest's classes beside the NF-e's classes of the same names.
#include "dfenfe.h"
#include "mdfemodelo.h"

#include <gtest/gtest.h>
#include <type_traits>
#include <typeinfo>

using namespace mdfe;

namespace {

// Eighteen members in this order, no more, no fewer: a structured binding
// of another count or of other types does not compile.
[[maybe_unused]] void membrosDoDocumento(TMDFe &d)
{
    {
        // The function is never called; compiling it is the whole check. A new member in TMDFe has
        // to be added here at its own position, together with its assertion.
        auto &[infMDFe, Ide, Emit, rodo, aereo, aquav, ferrov, infDoc, seg, tot, lacres, autXML, infAdic,
               infRespTec, infMDFeSupl, prodPred, procMDFe, signature] = d;
        // For a structured binding, decltype gives the type of the member itself and not a
        // reference, even though the binding is taken with auto &. That is why plain class names
        // can be compared.
        static_assert(std::is_same_v<decltype(infMDFe), TinfMDFe>);
        // Qualified because the NF-e header declares a global TIde too. With the using directive
        // above, the bare name would be ambiguous.
        static_assert(std::is_same_v<decltype(Ide), mdfe::TIde>);
        static_assert(std::is_same_v<decltype(Emit), Temit>);
        static_assert(std::is_same_v<decltype(rodo), Trodo>);
        static_assert(std::is_same_v<decltype(aereo), Taereo>);
        static_assert(std::is_same_v<decltype(aquav), Taquav>);
        static_assert(std::is_same_v<decltype(ferrov), Tferrov>);
        static_assert(std::is_same_v<decltype(infDoc), TinfDoc>);
        static_assert(std::is_same_v<decltype(seg), TSegCollection>);
        static_assert(std::is_same_v<decltype(tot), Ttot>);
        static_assert(std::is_same_v<decltype(lacres), TlacresCollection>);
        static_assert(std::is_same_v<decltype(autXML), mdfe::TautXMLCollection>);
        static_assert(std::is_same_v<decltype(infAdic), TinfAdic>);
        static_assert(std::is_same_v<decltype(infRespTec), mdfe::TinfRespTec>);
        static_assert(std::is_same_v<decltype(infMDFeSupl), TinfMDFeSupl>);
        static_assert(std::is_same_v<decltype(prodPred), TprodPred>);
        static_assert(std::is_same_v<decltype(procMDFe), TProcMDFe>);
        static_assert(std::is_same_v<decltype(signature), TSignature>);
    }
}

// The lists of the list classes: every one is the owning list of its items.
static_assert(std::is_base_of_v<VUZEvEdidedUvuv<TinfUnidTranspCollectionItem>, TinfUnidTranspCTeCollection>);
// The base check needs a complete list class, so the header must define it and not merely declare
// it.
static_assert(std::is_base_of_v<VUZEvEdidedUvuv<TPeriCollectionItem>, TPeriCTeCollection>);
static_assert(std::is_base_of_v<VUZEvEdidedUvuv<TinfPagCollectionItem>, TinfPagCollection>);

TEST(MDFeModelo, DocumentoNovo)
{
    TMDFe d;
    // The counts are taken before anything is added to the document. A failure names only the
    // position, counted from zero in this order: list 0 is infMunCarrega and list 8 is the disp of
    // rodo.valePed. A list inserted in the middle shifts the numbers after it.
    const int listas[] = {
        d.Ide.infMunCarrega.Count(),
        d.Ide.infPercurso.Count(),
        d.rodo.infANTT.infCIOT.Count(),
        d.rodo.infANTT.infContratante.Count(),
        d.rodo.infANTT.valePed.disp.Count(),
        d.rodo.infANTT.infPag.Count(),
        d.rodo.veicTracao.condutor.Count(),
        d.rodo.veicReboque.Count(),
        d.rodo.valePed.disp.Count(),
        d.rodo.lacRodo.Count(),
        d.aquav.infTermCarreg.Count(),
        d.aquav.infTermDescarreg.Count(),
        d.aquav.infEmbComb.Count(),
        d.aquav.infUnidCargaVazia.Count(),
        d.aquav.infUnidTranspVazia.Count(),
        d.ferrov.vag.Count(),
        d.infDoc.infMunDescarga.Count(),
        d.seg.Count(),
        d.lacres.Count(),
        d.autXML.Count(),
    };
    for (std::size_t i = 0; i < std::size(listas); ++i)
        EXPECT_EQ(listas[i], 0) << "list " << i;

    EXPECT_EQ(d.Ide.indCanalVerde, indNao);
    EXPECT_EQ(d.Ide.indCarregaPosterior, indNao);
    // indNao has the value 1, so a member that was merely zeroed would not equal it. The default
    // has to be set explicitly, and this check also holds the number of the enumerator in place.
    EXPECT_EQ(int(d.Ide.indCanalVerde), 1);
    EXPECT_EQ(d.Ide.modal, moRodoviario);
    EXPECT_EQ(d.Ide.tpTransp, ttNenhum);
    // An unset date is an invalid QDateTime, which lets a caller tell it from any real moment.
    EXPECT_FALSE(d.Ide.dhEmi.isValid());
    EXPECT_FALSE(d.Ide.dhIniViagem.isValid());
    EXPECT_EQ(d.infMDFe.versao, 0.0);
    EXPECT_EQ(d.tot.vCarga, 0.0);
    EXPECT_EQ(d.tot.cUnid, cun00);
    EXPECT_TRUE(d.signature.DigestValue.isEmpty());
    EXPECT_TRUE(d.procMDFe.nProt.isEmpty());
    // The protocol part has a generator of its own inside the document; it too must start without
    // text or alerts.
    EXPECT_TRUE(d.procMDFe.Gerador.ArquivoFormatoXML.isEmpty());
    EXPECT_TRUE(d.procMDFe.Gerador.ListaDeAlertas.isEmpty());
    // Both owners of a vehicle exist and are different objects.
    EXPECT_NE(&d.rodo.veicTracao.prop, &d.rodo.veicReboque.New()->prop);
    // Both toll-voucher groups exist, one per layout.
    EXPECT_NE(&d.rodo.valePed, &d.rodo.infANTT.valePed);
}

TEST(MDFeModelo, ItensNovosTrazemSuasListasVazias)
{
    TMDFe d;
    TinfMunDescargaCollectionItem *mun = d.infDoc.infMunDescarga.New();
    // New() both creates the item and puts it in the list; the pointer it returns is the stored
    // item itself, not a copy. The rest of the test relies on this to fill the tree through such
    // pointers.
    EXPECT_EQ(d.infDoc.infMunDescarga.Items(0), mun);
    // Counts are not negative, so a sum of zero means that each of the lists is empty. A failure
    // does not say which one was not.
    EXPECT_EQ(mun->infCTe.Count() + mun->infCT.Count() + mun->infNFe.Count() + mun->infNF.Count() +
                  mun->infMDFeTransp.Count(),
              0);

    TinfCTeCollectionItem *cte = mun->infCTe.New();
    EXPECT_EQ(cte->infUnidTransp.Count() + cte->peri.Count(), 0);
    EXPECT_EQ(cte->infEntregaParcial.qtdTotal, 0.0);
    EXPECT_EQ(mun->infCT.New()->infUnidTransp.Count(), 0);
    EXPECT_EQ(mun->infNF.New()->infUnidTransp.Count(), 0);
    TinfNFeCollectionItem *nfe = mun->infNFe.New();
    EXPECT_EQ(nfe->infUnidTransp.Count() + nfe->peri.Count(), 0);
    TinfMDFeTranspCollectionItem *mdfe = mun->infMDFeTransp.New();
    EXPECT_EQ(mdfe->infUnidTransp.Count() + mdfe->peri.Count(), 0);

    TinfUnidTranspCollectionItem *ut = nfe->infUnidTransp.New();
    EXPECT_EQ(ut->lacUnidTransp.Count() + ut->infUnidCarga.Count(), 0);
    // The unit types have no neutral value here: a new item already counts as tut1, and a new
    // cargo unit below as tuc1.
    EXPECT_EQ(ut->tpUnidTransp, tut1);
    TinfUnidCargaCollectionItem *uc = ut->infUnidCarga.New();
    EXPECT_EQ(uc->lacUnidCarga.Count(), 0);
    EXPECT_EQ(uc->tpUnidCarga, tuc1);

    EXPECT_EQ(d.seg.New()->aver.Count(), 0);
    EXPECT_EQ(d.rodo.infANTT.infContratante.New()->infContrato.vContratoGlobal, 0.0);
    EXPECT_EQ(d.rodo.veicTracao.condutor.New()->CPF, QString());

    TinfPagCollectionItem *pag = d.rodo.infANTT.infPag.New();
    EXPECT_EQ(pag->indAntecipaAdiant, indNao);
    EXPECT_EQ(pag->Comp.Count() + pag->infPrazo.Count(), 0);
    EXPECT_TRUE(pag->infBanc.codBanco.isEmpty() && pag->infBanc.codAgencia.isEmpty() &&
                pag->infBanc.CNPJIPEF.isEmpty() && pag->infBanc.PIX.isEmpty());
    // Starts at iadSim, whereas indAntecipaAdiant above starts at indNao. The two flags must not
    // be given a common default.
    EXPECT_EQ(pag->indAltoDesemp, iadSim);
    EXPECT_EQ(pag->tpAntecip, tanNenhum);

    // Values are kept as given: no trimming, no filling.
    d.Ide.mod = QStringLiteral(" 58x ");
    // Four characters stay four although a full key has 44; length is not checked when a value is
    // assigned.
    nfe->chNFe = QStringLiteral("0001");
    EXPECT_EQ(d.Ide.mod, QStringLiteral(" 58x "));
    EXPECT_EQ(nfe->chNFe, QStringLiteral("0001"));

    // Items outside the list are an error, not a null.
    EXPECT_THROW(d.infDoc.infMunDescarga.Items(1), EListError);
    // seg received one item above, so the index fails for being negative and not because the list
    // is empty. Items(1) in the check before is the other edge, the first position past a single
    // item.
    EXPECT_THROW(d.seg.Items(-1), EListError);
}

// Under AddressSanitizer a level freed twice or not at all fails the run.
TEST(MDFeModelo, ArvoreProfundaLiberadaComODocumento)
{
    // Held by pointer so that the test decides the moment when the whole tree is freed.
    auto d = std::make_unique<TMDFe>();
    // Three municipalities with four rounds each give 12 NF-e, 12 CT-e and 12 MDF-e items. Each of
    // these gets one transport unit with one seal and one cargo unit with two, making 36 units of
    // each kind and 72 cargo seals to free.
    for (int m = 0; m < 3; ++m) {
        TinfMunDescargaCollectionItem *mun = d->infDoc.infMunDescarga.New();
        mun->cMunDescarga = 3106200 + m;
        for (int n = 0; n < 4; ++n) {
            TinfNFeCollectionItem *nfe = mun->infNFe.New();
            nfe->chNFe = QString::number(n).repeated(44);
            nfe->peri.New()->nONU = QStringLiteral("1203");
            TinfCTeCollectionItem *cte = mun->infCTe.New();
            // The braces compile only because the three pointers have the same type, so the
            // documents share one class for their transport units. The New() inside them runs once
            // per round and adds a single MDF-e item.
            for (auto *lista :
                 {&nfe->infUnidTransp, &cte->infUnidTransp, &mun->infMDFeTransp.New()->infUnidTransp}) {
                TinfUnidTranspCollectionItem *ut = lista->New();
                ut->idUnidTransp = QStringLiteral("ABC1D23");
                ut->lacUnidTransp.New()->nLacre = QStringLiteral("L1");
                TinfUnidCargaCollectionItem *uc = ut->infUnidCarga.New();
                uc->lacUnidCarga.New()->nLacre = QStringLiteral("C1");
                uc->lacUnidCarga.New()->nLacre = QStringLiteral("C2");
            }
        }
    }
    d->rodo.infANTT.infPag.New()->infPrazo.New()->nParcela = 1;
    d->rodo.veicReboque.New()->prop.xNome = QStringLiteral("DONO");
    d->seg.New()->aver.New()->nAver = QStringLiteral("1");

    ASSERT_EQ(d->infDoc.infMunDescarga.Count(), 3);
    // Reaches for the last NF-e of the last municipality, at indexes 2 and 3. Items(1) of its
    // cargo seals is the second one added, C2, so order is kept at depth.
    const auto *ultima = d->infDoc.infMunDescarga.Items(2)->infNFe.Items(3);
    EXPECT_EQ(ultima->infUnidTransp.Items(0)->infUnidCarga.Items(0)->lacUnidCarga.Items(1)->nLacre, "C2");

    // Clearing one level frees what hangs below it; the document stays usable.
    d->infDoc.infMunDescarga.Items(0)->infNFe.Clear();
    EXPECT_EQ(d->infDoc.infMunDescarga.Items(0)->infNFe.Count(), 0);
    // Only the NF-e list of the first municipality was emptied; its four CT-e items, which have
    // trees of their own, must remain.
    EXPECT_EQ(d->infDoc.infMunDescarga.Items(0)->infCTe.Count(), 4);
    // Frees a tree with one emptied list beside full ones, so what Clear() already freed must not
    // be freed again.
    d.reset();
}

TEST(MDFeModelo, ClassesDeMesmoNomeDaNFeConvivem)
{
    TNFe nfe;
    TMDFe manifesto;
    nfe.Ide.nNF = 10;
    manifesto.Ide.nMDF = 20;
    ::TIde ideNFe;
    mdfe::TIde ideMDFe;
    // The member of the same name is a number in the NF-e class and text in the manifest's.
    // Picking the wrong TIde would therefore not just store a value in the wrong place.
    ideNFe.mod = 55;
    ideMDFe.mod = QStringLiteral("58");
    EXPECT_EQ(nfe.Ide.nNF, 10);
    EXPECT_EQ(manifesto.Ide.nMDF, 20);
    EXPECT_EQ(ideNFe.mod, 55);
    EXPECT_EQ(ideMDFe.mod, QStringLiteral("58"));
    // typeid compares the types as the running program knows them, beyond what the compiler
    // accepted.
    EXPECT_NE(typeid(::TIde), typeid(mdfe::TIde));
    EXPECT_NE(typeid(::TenderEmit), typeid(mdfe::TenderEmit));
    EXPECT_NE(typeid(::TautXMLCollection), typeid(mdfe::TautXMLCollection));
    // ve300 is an enumerator name on both sides; the types it belongs to must differ, so a version
    // of one document cannot pass for the other's without a conversion.
    static_assert(!std::is_same_v<decltype(::ve300), decltype(mdfe::ve300)>);
}

} // namespace
