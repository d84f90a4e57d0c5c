// A manifest typed in the real windows: a document added on the documents tab
// of a manifest not yet saved asks to save the manifest first, as a sale's
// items do, and is then stored under it.
#include "dia_fixture.h"
#include "testutil.h"

#include "vx_dbgrid.h"
#include "vx_form_cad.h"

#include <QAbstractItemView>

using namespace diatest;

namespace {

class DiaMdfe : public DiaTest
{
  protected:
    void SetUp() override
    {
        DiaTest::SetUp();
        if (HasFatalFailure())
            return;
        exec(QStringLiteral(
            "INSERT INTO MDFE_VEICULOS (MDV_UUID, MDV_INT_IDENTIFICA, MDV_INT_TIPO, MDV_PLACA, MDV_TARA, MDV_UF) "
            "VALUES ('0000000b-0000-0000-0000-000000000001', 'CAMINHAO BAU', 1, 'ABC1D23', 5000, 'SP')"));
    }

    // "manifests|documents|documents of the last manifest" as committed.
    QString linhas()
    {
        return value(QStringLiteral(
            "SELECT (SELECT COUNT(*) FROM MDFE) || '|' || (SELECT COUNT(*) FROM MDFE_INFDOC) || '|' || "
            "(SELECT COUNT(*) FROM MDFE_INFDOC I JOIN MDFE M ON M.MDF_UUID = I.MDF_UUID WHERE M.MDF_UFFIM = "
            "'PR') FROM RDB$DATABASE"));
    }

    // The manifest's head as a clerk types it: issue date and time,
    // destination state and vehicle.
    void cabecalho(TFrmCad &f)
    {
        digitar(f, QStringLiteral("MDF_DEMI"), QStringLiteral("28/12/2026"));
        digitar(f, QStringLiteral("MDF_HEMI"), QStringLiteral("10:30"));
        digitar(f, QStringLiteral("MDF_UFFIM"), QStringLiteral("PR"));
        digitar(f, QStringLiteral("MDV_UUID"), QStringLiteral("CAMINHAO"));
    }

    // The document window: an NF-e unloaded at Curitiba, carried by the
    // truck, whose transport unit is added before the document is saved.
    int documento(TFrmCad &d)
    {
        digitar(d, QStringLiteral("MDI_CMUNDESCARGA"), QStringLiteral("4106902"));
        digitar(d, QStringLiteral("MDI_XMUNDESCARGA"), QStringLiteral("CURITIBA"));
        digitar(d, QStringLiteral("MDI_INT_UFDESCARGA"), QStringLiteral("PR"));
        digitar(d, QStringLiteral("MDI_INT_TIPO"), QStringLiteral("2"));
        digitar(d, QStringLiteral("MDI_NFE_CHNFE"), QStringLiteral("41261212345678000195550010000000011000000015"));
        clicar(d.BtnT2);
        noCadastro(QStringLiteral("MDT"), [](TFrmCad &u) {
            digitar(u, QStringLiteral("MDT_TPUNIDTRANSP"), QStringLiteral("1"));
            digitar(u, QStringLiteral("MDT_IDUNIDTRANSP"), QStringLiteral("ABC1D23"));
            tecla(u, Qt::Key_F2);
            return resultado(u);
        });
        clicar(d.BtnAdicionarSub[0]);
        tecla(d, Qt::Key_F2);
        return resultado(d);
    }
};

} // namespace

// The documents tab of a new manifest asks to save it before the first
// document; "yes" stores the manifest and the document under it, with no
// refusal of the database, and the manifest's save counts the document. The
// same holds one level down, for a transport unit of a new document. "No"
// adds nothing and leaves nothing stored.
TEST_F(DiaMdfe, ADocumentAddedToANewManifestSavesTheManifestFirst)
{
    EXPECT_EQ(linhas(), QStringLiteral("0|0|0"));

    // "No": no document window opens and nothing is stored.
    respostaPergunta = 0;
    noCadastro(QStringLiteral("MDF"), [&](TFrmCad &f) {
        cabecalho(f);
        clicar(f.BtnT3);
        clicar(f.BtnAdicionarSub[1]);
        EXPECT_EQ(linhas(), QStringLiteral("0|0|0"));
        tecla(f, Qt::Key_Escape);
        return resultado(f);
    });
    novoPelaLista(QStringLiteral("MDF"));
    EXPECT_EQ(mensagens, QStringList{QStringLiteral(
                             "Aviso: É necessário salvar este registro para adicionar itens, deseja salvar?")});
    EXPECT_TRUE(janelasSemResposta.isEmpty()) << janelasSemResposta.join('\n').toStdString();
    EXPECT_EQ(linhas(), QStringLiteral("0|0|0"));

    // "Yes": the manifest is stored, then its document.
    mensagens.clear();
    respostaPergunta = 1;
    QString depoisDoDocumento, tela;
    int linhasNaGrade = -1;
    noCadastro(QStringLiteral("MDF"), [&](TFrmCad &f) {
        cabecalho(f);
        clicar(f.BtnT3);
        noCadastro(QStringLiteral("MDI"), [this](TFrmCad &d) { return documento(d); });
        clicar(f.BtnAdicionarSub[1]);
        depoisDoDocumento = linhas();
        if (auto *grade = qobject_cast<QAbstractItemView *>(f.GridView2); grade && grade->model())
            linhasNaGrade = grade->model()->rowCount();
        tela = apptest::saveScreen(&f, QStringLiteral("mdfe_documento_manifesto_novo"));
        tecla(f, Qt::Key_F2);
        return resultado(f);
    });
    novoPelaLista(QStringLiteral("MDF"));
    EXPECT_TRUE(janelasSemResposta.isEmpty()) << janelasSemResposta.join('\n').toStdString();
    // Asked once for the manifest and once for the document.
    EXPECT_EQ(mensagens, QStringList(2, QStringLiteral("Aviso: É necessário salvar este registro para adicionar "
                                                       "itens, deseja salvar?")));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) || '|' || MIN(MDT_IDUNIDTRANSP) FROM MDFE_INFDOC_TRANSP JOIN "
                                   "MDFE_INFDOC USING (MDI_UUID)")),
              QStringLiteral("1|ABC1D23"));
    EXPECT_EQ(depoisDoDocumento, QStringLiteral("1|1|1"));
    EXPECT_EQ(linhasNaGrade, 1) << "the documents tab shows the new document";
    EXPECT_EQ(linhas(), QStringLiteral("1|1|1"));
    EXPECT_EQ(value(QStringLiteral("SELECT MDF_TOT_QNFE || '|' || MDI_CMUNDESCARGA FROM MDFE JOIN MDFE_INFDOC "
                                   "USING (MDF_UUID)")),
              QStringLiteral("1|4106902"));
    EXPECT_FALSE(tela.isEmpty());
    std::printf("tela: %s\n", qPrintable(tela));
}
