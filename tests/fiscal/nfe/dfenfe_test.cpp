// The NF-e model: defaults of new documents, items and groups, the layout
// version, the owning list, and the precision of the value types.
#include "dfenfe.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

// Coded fields are one byte, as the layouts and the stored documents expect.
static_assert(sizeof(TdfeTBand) == 1 && sizeof(TdfeCSTICMS) == 1 && sizeof(TdfeRegTribISSQN) == 1);
// Owned groups and lists are members: never replaced, never missing.
static_assert(!std::is_copy_assignable_v<TNFe> && !std::is_copy_assignable_v<TDetCollection>);

TEST(DfeNFe, DocumentoNovo)
{
    TNFe nfe;
    EXPECT_EQ(nfe.InfNFe.versao, 0.0);
    EXPECT_EQ(nfe.InfNFe.GetVersao(), 2.0);
    EXPECT_EQ(nfe.InfNFe.GetVersaoStr(), u("versao=\"2.00\""));
    EXPECT_TRUE(nfe.InfNFe.Id.isEmpty());

    EXPECT_EQ(nfe.Emit.enderEmit.cPais, 1058);
    EXPECT_EQ(nfe.Emit.enderEmit.xPais, u("BRASIL"));
    EXPECT_EQ(nfe.Dest.enderDest.cPais, 1058);
    EXPECT_EQ(nfe.Dest.enderDest.xPais, u("BRASIL"));
    EXPECT_EQ(nfe.Emit.CRT, crt3);
    EXPECT_EQ(CRTToStr(nfe.Emit.CRT), u("3"));

    // Groups written only when filled start empty; dates start "not informed".
    EXPECT_TRUE(nfe.Avulsa.CNPJ.isEmpty());
    EXPECT_TRUE(nfe.Retirada.xLgr.isEmpty());
    EXPECT_FALSE(nfe.Ide.dEmi.isValid());
    EXPECT_EQ(nfe.Ide.cNF, 0);
    for (int n :
         {nfe.Det.Count(), nfe.Ide.NFref.Count(), nfe.autXML.Count(), nfe.pag.Count(), nfe.Transp.Vol.Count(),
          nfe.Cobr.Dup.Count(), nfe.InfAdic.obsCont.Count(), nfe.Cana.ForDia.Count()})
        EXPECT_EQ(n, 0);
    EXPECT_EQ(nfe.pag.vTroco, rtl::Currency());
    EXPECT_TRUE(nfe.ProcNFe.nProt.isEmpty());
    EXPECT_TRUE(nfe.Signature.DigestValue.isEmpty());

    EXPECT_EQ(nfe.Total.ISSQNtot.cRegTrib, RTISSMicroempresaMunicipal);
    EXPECT_EQ(RegTribISSQNToStr(nfe.Total.ISSQNtot.cRegTrib), u("1"));
}

TEST(DfeNFe, VersaoDoLeiaute)
{
    const struct
    {
        double versao;
        double efetiva;
        const char *texto;
    } casos[] = {{0, 2.0, "versao=\"2.00\""}, {-1, 2.0, "versao=\"2.00\""},  {2, 2.0, "versao=\"2.00\""},
                 {3, 3.0, "versao=\"3.00\""}, {3.1, 3.1, "versao=\"3.10\""}, {4, 4.0, "versao=\"4.00\""}};
    for (const auto &c : casos) {
        TInfNFe inf;
        inf.versao = c.versao;
        EXPECT_EQ(inf.GetVersao(), c.efetiva) << c.versao;
        EXPECT_EQ(inf.GetVersaoStr(), u(c.texto)) << c.versao;
    }
    // Layout decisions compare the number: 3.1 counts as "from 3.10 on".
    TInfNFe inf;
    inf.versao = 3.1;
    EXPECT_GE(inf.GetVersao(), 3.1);
}

TEST(DfeNFe, ItemNovo)
{
    TNFe nfe;
    TDetCollectionItem *det = nfe.Det.New();
    ASSERT_EQ(nfe.Det.Count(), 1);
    EXPECT_EQ(nfe.Det.Items(0), det);

    const TProd &p = det->Prod;
    EXPECT_TRUE(p.cProd.isEmpty());
    EXPECT_EQ(p.indEscala, ieNenhum);
    EXPECT_EQ(p.indTot, itot1);
    EXPECT_EQ(p.Comb.cProdANP, 0);           // no comb group
    EXPECT_EQ(det->pDevol, rtl::Currency()); // no impostoDevol group
    for (int n : {p.DI.Count(), p.NVE.Count(), p.detExport.Count(), p.Rastro.Count(), p.med.Count(),
                  p.arma.Count(), p.CredPresumido.Count(), p.Comb.origComb.Count()})
        EXPECT_EQ(n, 0);

    // Lists of lists: an import declaration brings its own additions list.
    TDICollectionItem *di = det->Prod.DI.New();
    di->Adi.New()->nAdicao = 1;
    EXPECT_EQ(det->Prod.DI.Items(0)->Adi.Items(0)->nAdicao, 1);

    const TICMS &icms = det->Imposto.ICMS;
    EXPECT_EQ(icms.orig, orig0);
    EXPECT_EQ(icms.CST, cst00);
    EXPECT_EQ(icms.CSOSN, csosnVazio);
    EXPECT_EQ(icms.modBC, mbc0);
    EXPECT_EQ(icms.modBCST, mbst0);
    EXPECT_EQ(icms.motDesICMS, mdi1);
    EXPECT_EQ(icms.motDesICMSST, mdi1);
    EXPECT_EQ(icms.indDeduzDeson, iexNenhum);
    EXPECT_EQ(det->Imposto.IPI.CST, ipi00);
    EXPECT_TRUE(det->Imposto.IPI.cEnq.isEmpty());

    TProd prod;
    prod.SetCFOP(u("5.102"));
    EXPECT_EQ(prod.CFOP, u("5.102")); // stored unchanged
}

TEST(DfeNFe, PagamentoNovo)
{
    TNFe nfe;
    const TpagCollectionItem *pag = nfe.pag.New();
    EXPECT_EQ(pag->indPag, ipgVazio);
    EXPECT_EQ(pag->tBand, tbandVazio);
    EXPECT_EQ(int(pag->tBand), 255);
    EXPECT_EQ(pag->tPag, tpag01);
    EXPECT_EQ(pag->tpIntegra, tintVazio);
    EXPECT_EQ(pag->vPag, rtl::Currency());
    EXPECT_TRUE(pag->CNPJ.isEmpty());
    EXPECT_FALSE(pag->dPag.isValid());
}

TEST(DfeNFe, PrecisaoDosValores)
{
    TProd p;
    p.vUnCom = 1.2345678901;
    p.vUnTrib = 0.0000000001;
    EXPECT_EQ(QString::number(p.vUnCom, 'f', 10), u("1.2345678901"));
    EXPECT_EQ(QString::number(p.vUnTrib, 'f', 10), u("0.0000000001"));

    // Quantities and amounts are exact to four places, however they add up.
    p.qCom = rtl::Currency(1.2345);
    EXPECT_EQ(p.qCom.raw(), 12345);
    p.vProd = rtl::Currency();
    for (int i = 0; i < 10; ++i)
        p.vProd += rtl::Currency(0.1);
    EXPECT_EQ(p.vProd, rtl::Currency::fromRaw(10000));
    p.qTrib = rtl::Currency(2.00005); // a fifth place cannot be held
    EXPECT_EQ(p.qTrib.raw(), 20000);
}

// The owning list on its own: bounds, freeing, sorting and searching.
struct Contado
{
    static inline int vivos = 0;
    int chave = 0;
    int ordem = 0;
    Contado() { ++vivos; }
    ~Contado() { --vivos; }
};

TEST(DfeListaPropria, ForaDosLimitesLevantaErro)
{
    TNFe nfe;
    nfe.Ide.NFref.New();
    EXPECT_NO_THROW(nfe.Ide.NFref.Items(0));
    for (int i : {-1, 1, 5}) {
        try {
            nfe.Ide.NFref.Items(i);
            ADD_FAILURE() << i;
        } catch (const EListError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("List index out of bounds (%1)").arg(i));
        }
    }
    TDetCollection vazia;
    EXPECT_THROW(vazia.Items(0), EListError);
    EXPECT_THROW(vazia.GetItem(0), rtl::Exception);
}

TEST(DfeListaPropria, ClearLiberaOsItens)
{
    {
        VUZEvEdidedUvuv<Contado> lista;
        for (int i = 0; i < 3; ++i)
            lista.New();
        EXPECT_EQ(Contado::vivos, 3);
        lista.Clear();
        EXPECT_EQ(lista.Count(), 0);
        EXPECT_EQ(Contado::vivos, 0);
        lista.New();
        lista.Add(std::make_unique<Contado>());
        EXPECT_EQ(lista.Count(), 2);
    }
    EXPECT_EQ(Contado::vivos, 0); // the list's end frees what is left

    // Clearing the volumes frees each volume with its seals.
    TTransp transp;
    TVolCollectionItem *vol = transp.Vol.New();
    vol->Lacres.New()->nLacre = u("L1");
    vol->Lacres.New()->nLacre = u("L2");
    transp.Vol.New();
    EXPECT_EQ(transp.Vol.Items(0)->Lacres.Count(), 2);
    transp.Vol.Clear();
    EXPECT_EQ(transp.Vol.Count(), 0);
    EXPECT_TRUE(transp.Vol.New()->Lacres.Count() == 0);
}

TEST(DfeListaPropria, OrdenaEProcuraPorChave)
{
    VUZEvEdidedUvuv<Contado> lista;
    const int chaves[] = {30, 10, 20, 10, 40};
    for (int i = 0; i < 5; ++i) {
        Contado *c = lista.New();
        c->chave = chaves[i];
        c->ordem = i;
    }
    lista.Sort([](const Contado &a, const Contado &b) { return a.chave - b.chave; });
    std::vector<int> ordem;
    for (const Contado &c : lista)
        ordem.push_back(c.chave * 10 + c.ordem);
    EXPECT_EQ(ordem, (std::vector<int>{101, 103, 202, 300, 404})); // equal keys keep their order

    const auto compara = [](const Contado &c, int chave) { return c.chave - chave; };
    const struct
    {
        int chave;
        bool achou;
        int posicao;
    } casos[] = {{10, true, 0}, {20, true, 2}, {40, true, 4}, {5, false, 0}, {25, false, 3}, {50, false, 5}};
    for (const auto &c : casos) {
        int pos = -1;
        EXPECT_EQ(lista.Find(c.chave, pos, compara), c.achou) << c.chave;
        EXPECT_EQ(pos, c.posicao) << c.chave;
    }
    int pos = -1;
    VUZEvEdidedUvuv<Contado> vazia;
    EXPECT_FALSE(vazia.Find(1, pos, compara));
    EXPECT_EQ(pos, 0);
}

} // namespace
